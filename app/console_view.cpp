#include "console_view.h"

#include <QScrollBar>
#include <QTextCursor>

#include "cached_scroll_bar.h"

namespace vantrel {

namespace {
constexpr int requested_columns = 20;
constexpr int requested_lines = 10;
}  // namespace

ConsoleView::ConsoleView(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    // Read-only, yet it takes focus on a click, so that its keys (font zoom, copy) reach it.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFocusPolicy(Qt::StrongFocus);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Wrapping at word boundaries costs time quadratic in the length of a line without spaces,
    // which a device can send; wrapping anywhere, as terminals do, stays linear.
    setWordWrapMode(QTextOption::WrapAnywhere);
    setVerticalScrollBar(new CachedScrollBar(Qt::Vertical, this));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setUndoRedoEnabled(false);
    set_font_size(20);
}

void ConsoleView::append_records(const std::vector<std::string>& records) {
    QString text;
    for (const auto& record : records) {
        text += QString::fromUtf8(record.data(), static_cast<qsizetype>(record.size()));
        text += QLatin1Char('\n');
    }
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
}

void ConsoleView::set_font_size(int points) {
    if (points <= 0) return;
    QFont courier(QStringLiteral("Courier"), points);
    courier.setStyleHint(QFont::TypeWriter);
    setFont(courier);
    updateGeometry();
}

void ConsoleView::scroll_to_end() {
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

QSize ConsoleView::sizeHint() const {
    const QFontMetrics metrics(font());
    const int frame = 2 * frameWidth();
    const int margins = 2 * static_cast<int>(document()->documentMargin());
    return {metrics.horizontalAdvance(QLatin1Char('0')) * requested_columns + margins + frame +
                verticalScrollBar()->sizeHint().width(),
            metrics.lineSpacing() * requested_lines + margins + frame};
}

void ConsoleView::keyPressEvent(QKeyEvent* event) {
    emit key_pressed(event);
    QPlainTextEdit::keyPressEvent(event);
}

}  // namespace vantrel
