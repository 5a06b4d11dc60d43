#include "console/find_bar.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <string_view>

#include "console/named.h"
#include "console/status_notice.h"
#include "view/console_view.h"

namespace vantrel {

namespace {

// The GUI's time a search takes before records, keys and paints have their turn again.
constexpr qint64 slice_ms = 8;

}  // namespace

FindBar::FindBar(ConsoleView* console, QWidget* parent) : QWidget(parent), console_(console) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("Find:"), this);
    row->addWidget(label);
    field_ = named(new QLineEdit(this), "find_text", QStringLiteral("Find"));
    label->setBuddy(field_);
    field_->installEventFilter(this);
    // Room for a reading and its label at the main window's width, buttons and all.
    field_->setMinimumWidth(field_->fontMetrics().averageCharWidth() * 14);
    row->addWidget(field_, 1);
    match_case_ = named(new QCheckBox(QStringLiteral("Match case"), this), "find_match_case",
                        QStringLiteral("Match case"));
    row->addWidget(match_case_);
    previous_ = named(new QToolButton(this), "find_previous", QStringLiteral("Previous"));
    previous_->setText(QStringLiteral("Previous"));
    previous_->setToolTip(QStringLiteral("Previous match (Shift+F3)"));
    row->addWidget(previous_);
    next_ = named(new QToolButton(this), "find_next", QStringLiteral("Next"));
    next_->setText(QStringLiteral("Next"));
    next_->setToolTip(QStringLiteral("Next match (F3)"));
    row->addWidget(next_);
    // Shown at the field's right end, over room the field's text leaves it: room kept for it
    // in the row would be a gap between the buttons while it is empty, and the bar does not
    // move when it shows. A screen reader hears "no match" as a notification when it shows;
    // the field describes itself with it too.
    status_ = new StatusNotice(field_);
    status_->setObjectName(QStringLiteral("find_status"));
    status_->setForegroundRole(QPalette::PlaceholderText);
    status_->hide();
    close_ = named(new QToolButton(this), "find_close", QStringLiteral("Close"));
    close_->setText(QStringLiteral("Close"));
    close_->setToolTip(QStringLiteral("Close (Escape)"));
    row->addWidget(close_);
    // A click leaves the focus in the field, to type on; Tab still reaches them.
    for (QWidget* button : {static_cast<QWidget*>(match_case_), static_cast<QWidget*>(previous_),
                            static_cast<QWidget*>(next_), static_cast<QWidget*>(close_)})
        button->setFocusPolicy(Qt::TabFocus);

    const auto changed = [this] {
        if (field_->text().isEmpty()) {
            ++generation_;
            search_.reset();
            show_status(QString());
            console_->mark_matches(std::nullopt);
            return;
        }
        // As the text is typed, the match stays where it is while it still matches.
        search_from(WrappedSearch::Direction::forward, on_match() ? found_->begin : origin());
    };
    connect(field_, &QLineEdit::textEdited, this, changed);
    connect(match_case_, &QCheckBox::toggled, this, changed);
    connect(previous_, &QToolButton::clicked, this, &FindBar::find_previous);
    connect(next_, &QToolButton::clicked, this, &FindBar::find_next);
    connect(close_, &QToolButton::clicked, this, &FindBar::close_bar);

    // In the bar and in the console alike.
    for (QWidget* scope : {static_cast<QWidget*>(this), static_cast<QWidget*>(console_)}) {
        const auto context = scope == this ? Qt::WidgetWithChildrenShortcut : Qt::WidgetShortcut;
        auto* next = new QShortcut(QKeySequence(Qt::Key_F3), scope, nullptr, nullptr, context);
        connect(next, &QShortcut::activated, this, &FindBar::find_next);
        auto* previous =
            new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), scope, nullptr, nullptr, context);
        connect(previous, &QShortcut::activated, this, &FindBar::find_previous);
    }
}

QList<QWidget*> FindBar::focus_order() const {
    return {field_, match_case_, previous_, next_, close_};
}

void FindBar::open() {
    show();
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
    if (!field_->text().isEmpty()) console_->mark_matches(needle());
}

void FindBar::close_bar() {
    ++generation_;
    search_.reset();
    console_->mark_matches(std::nullopt);
    hide();
    console_->setFocus(Qt::OtherFocusReason);
}

void FindBar::find_next() {
    if (field_->text().isEmpty()) return;
    search_from(WrappedSearch::Direction::forward, on_match() ? found_->end : origin());
}

void FindBar::find_previous() {
    if (field_->text().isEmpty()) return;
    search_from(WrappedSearch::Direction::backward, on_match() ? found_->begin : origin());
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && event->type() == QEvent::Resize) place_status();
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (held == Qt::NoModifier || held == Qt::ShiftModifier)) {
            if (held == Qt::ShiftModifier) {
                find_previous();
            } else {
                find_next();
            }
            return true;
        }
        if (key->key() == Qt::Key_Escape && held == Qt::NoModifier) {
            close_bar();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FindBar::show_status(const QString& text) {
    status_->setText(text);
    field_->setAccessibleDescription(text);
    status_->setVisible(!text.isEmpty());
    place_status();
}

void FindBar::place_status() {
    if (status_->isHidden()) {
        field_->setTextMargins(0, 0, 0, 0);
        return;
    }
    status_->adjustSize();
    // As far from the field's right edge as its text is from its left one.
    const int inset = field_->fontMetrics().averageCharWidth();
    status_->move(field_->width() - status_->width() - inset,
                  (field_->height() - status_->height()) / 2);
    field_->setTextMargins(0, 0, status_->width() + inset, 0);
}

TextSearch FindBar::needle() const {
    return TextSearch(field_->text().toStdString(), match_case_->isChecked());
}

std::size_t FindBar::origin() const {
    const std::size_t anchor = console_->selection_anchor();
    const std::size_t cursor = console_->selection_cursor();
    const std::size_t begin = std::min(anchor, cursor);
    const std::size_t end = std::max(anchor, cursor);
    if (begin != end) return begin;
    const ConsoleText& content = console_->content();
    const int top = std::max(0, console_->verticalScrollBar()->value());
    return content.line_start(content.line_at_row(static_cast<std::uint64_t>(top)));
}

bool FindBar::on_match() const {
    if (!found_) return false;
    const std::size_t anchor = console_->selection_anchor();
    const std::size_t cursor = console_->selection_cursor();
    const std::size_t begin = std::min(anchor, cursor);
    const std::size_t end = std::max(anchor, cursor);
    return begin == found_->begin && end == found_->end;
}

void FindBar::search_from(WrappedSearch::Direction direction, std::size_t from) {
    ++generation_;
    show_status(QString());
    search_.emplace(needle(), direction, from, console_->content().text().size());
    if (isVisible()) console_->mark_matches(search_->search());
    go_on();
}

void FindBar::go_on() {
    QElapsedTimer slice;
    slice.start();
    // The text is asked for anew each time: records may have grown it between slices.
    while (!search_->step(console_->content().text(), WrappedSearch::step_work)) {
        if (slice.elapsed() >= slice_ms) {
            QTimer::singleShot(0, this, [this, generation = generation_] {
                if (generation == generation_ && search_) go_on();
            });
            return;
        }
    }
    finish();
}

void FindBar::finish() {
    const bool was_on_match = on_match();
    found_ = search_->match();
    search_.reset();
    if (!found_) {
        // The old match is no longer what is looked for: left selected, it would look found. A
        // selection of the user's own stays.
        if (was_on_match) {
            const std::size_t at =
                std::min(console_->selection_anchor(), console_->selection_cursor());
            console_->set_selection(at, at);
        }
        show_status(QStringLiteral("no match"));
        return;
    }
    show_status(QString());
    console_->set_selection(found_->begin, found_->end);
    console_->ensure_visible(found_->begin);
}

}  // namespace vantrel
