#include "view/console_announcer.h"

#include <QAccessible>
#include <QScrollBar>
#include <string_view>
#include <utility>

#include "utf8/utf8.h"
#include "view/console_accessible.h"
#include "view/console_view.h"

namespace vantrel {

ConsoleAnnouncer::ConsoleAnnouncer(ConsoleView* view) : QObject(view), view_(view) {
    timer_.setSingleShot(true);
    timer_.setInterval(interval_ms);
    connect(&timer_, &QTimer::timeout, this, &ConsoleAnnouncer::announce);
}

void ConsoleAnnouncer::appended() {
    if (!timer_.isActive()) timer_.start();
}

void ConsoleAnnouncer::announce() {
    const std::string_view text = view_->content().text();
    const std::size_t from = std::exchange(announced_, text.size());
    if (from >= text.size()) return;
    if (QAccessible::isActive()) tell(from);
    // The caret stays at the end it was at while the end is in view; a selection, or a caret
    // the user put elsewhere, stays where it is.
    const QScrollBar* bar = view_->verticalScrollBar();
    const bool at_end = view_->selection_anchor() == from && view_->selection_cursor() == from;
    if (at_end && bar->value() == bar->maximum()) view_->set_selection(text.size(), text.size());
}

void ConsoleAnnouncer::tell(std::size_t from) {
    const std::string_view text = view_->content().text();
    std::size_t start = from;
    if (text.size() - from > most_bytes) {
        start = utf8::boundary_before(text, text.size() - most_bytes);
        // Whole lines where one starts within the piece: its last line is heard whole.
        const std::size_t newline = text.find('\n', start);
        if (newline != std::string_view::npos && newline + 1 < text.size()) start = newline + 1;
    }
    const QString inserted =
        QString::fromUtf8(text.data() + start, static_cast<qsizetype>(text.size() - start));
    const int end = ConsoleAccessible::of(view_)->characterCount();
    QAccessibleTextInsertEvent event(view_, end - static_cast<int>(inserted.size()), inserted);
    QAccessible::updateAccessibility(&event);
}

}  // namespace vantrel
