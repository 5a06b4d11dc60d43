/*
 * Gives assistive tools the console view's text through Qt's text interface. Qt's offsets are
 * UTF-16 code units and the view's positions are bytes, so each call goes through a Utf16Index
 * that is brought up to the view's current text first. Selection and caret map onto the view's
 * anchor and cursor. Reading by word or line cuts a window of whole lines around the offset,
 * bounded by `reach` bytes each way, hands it to text_span, and shifts the result back by the
 * window's start.
 */
#include "view/console_accessible.h"

#include <QWidget>
#include <algorithm>
#include <climits>
#include <utility>

#include "utf8/utf8.h"
#include "view/console_view.h"
#include "view/text_boundaries.h"

namespace vantrel {

namespace {

// Around an offset a reader looks at most this far: a line of many megabytes is read in
// windows, not copied whole for each question.
constexpr std::size_t reach = 32 * 1024;

}  // namespace

ConsoleAccessible::ConsoleAccessible(ConsoleView* view)
    : QAccessibleWidget(view, QAccessible::Terminal) {}

QAccessibleInterface* ConsoleAccessible::create(const QString&, QObject* object) {
    if (auto* view = qobject_cast<ConsoleView*>(object)) return new ConsoleAccessible(view);
    return nullptr;
}

ConsoleAccessible* ConsoleAccessible::of(ConsoleView* view) {
    return static_cast<ConsoleAccessible*>(QAccessible::queryAccessibleInterface(view));
}

void* ConsoleAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State ConsoleAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

ConsoleView* ConsoleAccessible::view() const {
    return static_cast<ConsoleView*>(widget());
}

// Each lookup passes through here, so the index is updated against the text as it is now; records
// may have grown it since the last question.
std::string_view ConsoleAccessible::indexed_text() const {
    const std::string_view text = view()->content().text();
    index_.update(text);
    return text;
}

// Qt's offsets are int, so a text longer than INT_MAX units is reported as INT_MAX.
int ConsoleAccessible::units_at(std::size_t byte) const {
    const auto units = index_.units_at(indexed_text(), byte);
    return static_cast<int>(std::min<std::size_t>(units, INT_MAX));
}

// A negative offset is read as the start of the text.
std::size_t ConsoleAccessible::byte_at(int units) const {
    return index_.byte_at(indexed_text(), static_cast<std::size_t>(std::max(units, 0)));
}

void ConsoleAccessible::selection(int selection_index, int* start_offset, int* end_offset) const {
    *start_offset = 0;
    *end_offset = 0;
    const std::size_t anchor = view()->selection_anchor();
    const std::size_t cursor = view()->selection_cursor();
    // Only selection 0 exists, and an anchor equal to the cursor means no selection; both report 0
    // to 0.
    if (selection_index != 0 || anchor == cursor) return;
    // A selection made backwards has its anchor after the cursor; minmax puts it in order.
    const auto [begin, end] = std::minmax(anchor, cursor);
    *start_offset = units_at(begin);
    *end_offset = units_at(end);
}

int ConsoleAccessible::selectionCount() const {
    return view()->selection_anchor() != view()->selection_cursor() ? 1 : 0;
}

// Only one selection is kept, so adding one replaces it.
void ConsoleAccessible::addSelection(int start_offset, int end_offset) {
    setSelection(0, start_offset, end_offset);
}

void ConsoleAccessible::removeSelection(int selection_index) {
    if (selection_index != 0) return;
    // Collapsing onto the cursor drops the selection but leaves the caret where it was.
    const std::size_t cursor = view()->selection_cursor();
    view()->set_selection(cursor, cursor);
}

void ConsoleAccessible::setSelection(int selection_index, int start_offset, int end_offset) {
    if (selection_index != 0) return;
    view()->set_selection(byte_at(start_offset), byte_at(end_offset));
}

int ConsoleAccessible::cursorPosition() const {
    return units_at(view()->selection_cursor());
}

void ConsoleAccessible::setCursorPosition(int position) {
    const std::size_t at = byte_at(position);
    view()->set_selection(at, at);
}

QString ConsoleAccessible::text(int start_offset, int end_offset) const {
    const std::string_view text = indexed_text();
    const std::size_t begin = byte_at(start_offset);
    // An end before the start gives an empty string, not a negative length.
    const std::size_t end = std::max(begin, byte_at(end_offset));
    return QString::fromUtf8(text.data() + begin, static_cast<qsizetype>(end - begin));
}

QString ConsoleAccessible::span(int offset, QAccessible::TextBoundaryType boundary, int around,
                                int* start_offset, int* end_offset) const {
    *start_offset = -1;
    *end_offset = -1;
    const std::string_view text = indexed_text();
    // Qt passes -1 for the end of the text; anything outside 0 to the count gets an empty result
    // with both offsets left at -1.
    if (offset == -1) offset = characterCount();
    if (offset < 0 || offset > characterCount()) return {};
    if (boundary == QAccessible::NoBoundary) {
        if (around != 0) return {};
        *start_offset = 0;
        *end_offset = characterCount();
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    // A window of whole lines around the offset: the line before, its own, the line after.
    const auto line_start = [&](std::size_t at) {
        // Searching from at-1 keeps an offset just after a newline on its own line: in "ab\ncd",
        // at 3 finds the newline at 2 and returns 3.
        const std::size_t newline = at == 0 ? std::string_view::npos : text.rfind('\n', at - 1);
        return newline == std::string_view::npos ? 0 : newline + 1;
    };
    const auto line_end = [&](std::size_t at) {
        const std::size_t newline = text.find('\n', at);
        // The end includes the line's newline, so it is the next line's start.
        return newline == std::string_view::npos ? text.size() : newline + 1;
    };
    const std::size_t at = byte_at(offset);
    std::size_t from = line_start(at);
    // from-1 is the newline ending the previous line, so this steps back to that line's start.
    if (from > 0) from = line_start(from - 1);
    std::size_t to = line_end(at);
    if (to < text.size()) to = line_end(to);
    // Both ends are clamped to `reach` bytes from the offset and moved onto a UTF-8 character
    // boundary, so the window never splits a character; at byte 100000 the window starts no
    // earlier than byte 67232.
    from = utf8::boundary_before(text, std::max(from, at > reach ? at - reach : 0));
    to = utf8::boundary_before(text, std::min(to, at + reach));
    const QString window = QString::fromUtf8(text.data() + from, static_cast<qsizetype>(to - from));
    // The window's start in whole-text units: text_span works in window offsets, and `shift` turns
    // them back.
    const int shift = units_at(from);
    const Around where = around < 0 ? Around::before : around > 0 ? Around::after : Around::at;
    const TextSpan found = text_span(window, offset - shift, boundary, where);
    // A negative start or end from text_span means no span of that kind lies there.
    if (found.start < 0 || found.end < 0) return {};
    *start_offset = found.start + shift;
    *end_offset = found.end + shift;
    return window.mid(found.start, found.end - found.start);
}

QString ConsoleAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary,
                                            int* start_offset, int* end_offset) const {
    return span(offset, boundary, -1, start_offset, end_offset);
}

QString ConsoleAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundary,
                                           int* start_offset, int* end_offset) const {
    return span(offset, boundary, 1, start_offset, end_offset);
}

QString ConsoleAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundary,
                                        int* start_offset, int* end_offset) const {
    return span(offset, boundary, 0, start_offset, end_offset);
}

int ConsoleAccessible::characterCount() const {
    // Called only to bring the index up to the view's text before its count is read.
    indexed_text();
    return static_cast<int>(std::min<std::size_t>(index_.units(), INT_MAX));
}

QRect ConsoleAccessible::characterRect(int offset) const {
    const QRect in_viewport = view()->character_rect(byte_at(offset));
    // A null rect means the character is not laid out in the viewport; it is returned empty,
    // otherwise mapped to screen coordinates.
    if (in_viewport.isNull()) return {};
    return QRect(view()->viewport()->mapToGlobal(in_viewport.topLeft()), in_viewport.size());
}

int ConsoleAccessible::offsetAtPoint(const QPoint& point) const {
    const QPoint at = view()->viewport()->mapFromGlobal(point);
    // A point outside the viewport lies on no character, which Qt expects as -1.
    if (!view()->viewport()->rect().contains(at)) return -1;
    return units_at(view()->offset_at_point(at));
}

void ConsoleAccessible::scrollToSubstring(int start_index, int) {
    // Only the start is brought into view; the end index is not used.
    view()->ensure_visible(byte_at(start_index));
}

QString ConsoleAccessible::attributes(int, int* start_offset, int* end_offset) const {
    // One font and colour throughout.
    *start_offset = 0;
    *end_offset = characterCount();
    return {};
}

}  // namespace vantrel
