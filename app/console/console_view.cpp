#include "console_view.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "cached_scroll_bar.h"
#include "console_accessible.h"
#include "row_estimate.h"
#include "save_console.h"

namespace vantrel {

namespace {
constexpr int requested_columns = 20;
constexpr int requested_lines = 10;
// Space between the frame and the text, as a text edit leaves.
constexpr int margin = 4;
// Rows of a piece of a line laid out by a text layout, as estimated: a piece laid out costs
// a millisecond or so.
constexpr std::uint64_t rows_per_piece = 128;
constexpr std::uint64_t no_row = UINT64_MAX;

bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Longer lines of Latin-1 cells go through a text layout, so that finding a row's cells never
// walks far.
constexpr std::size_t longest_counted_line = 4096;

// UTF-16 code units in valid UTF-8 text.
int utf16_length(std::string_view text) {
    int units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (!is_continuation(byte)) units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

// The byte offset in `text` where its first `units` UTF-16 code units end.
std::size_t utf8_offset(std::string_view text, int units) {
    std::size_t at = 0;
    while (at < text.size() && units > 0) {
        units -= static_cast<unsigned char>(text[at]) >= 0xF0 ? 2 : 1;
        ++at;
        while (at < text.size() && is_continuation(static_cast<unsigned char>(text[at])))
            ++at;
    }
    return at;
}

}  // namespace

ConsoleView::ConsoleView(QWidget* parent) : QAbstractScrollArea(parent) {
    // Screen readers get the text through an interface of its own, installed with the first view.
    static const bool accessible = (QAccessible::installFactory(&ConsoleAccessible::create), true);
    Q_UNUSED(accessible);
    // Read-only, yet it takes focus on a click, so that its keys (font zoom, copy) reach it.
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBar(new CachedScrollBar(Qt::Vertical, this));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The paint fills what it repaints, so Qt need not fill it first.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setCursor(Qt::IBeamCursor);
    set_font_size(20);
}

ConsoleView::~ConsoleView() = default;

void ConsoleView::append_records(const std::vector<std::string>& records) {
    const std::size_t open_line = text_.line_count() - 1;
    const std::uint64_t open_row = text_.first_row(open_line);
    text_.append_lines(records, [this](std::string_view line) { return rows_of(line); });
    std::erase_if(layouts_, [&](const auto& entry) { return entry.first.first == open_line; });
    pieces_.erase(open_line);
    update_scroll_range();
    const std::uint64_t moved = settle();
    // Only the rows from the old open line down change; a scroll to the end moves the rest.
    const double top = row_y(std::min(open_row, moved));
    if (top < viewport()->height()) {
        const int y = static_cast<int>(std::max(top, 0.0));
        viewport()->update(0, y, viewport()->width(), viewport()->height() - y);
    }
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

QString ConsoleView::text() const {
    const std::string_view text = text_.text();
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString ConsoleView::selected_text() const {
    const auto [begin, end] = std::minmax(anchor_, cursor_);
    return QString::fromUtf8(text_.text().data() + begin, static_cast<qsizetype>(end - begin));
}

void ConsoleView::set_selection(std::size_t anchor, std::size_t cursor) {
    const std::size_t size = text_.text().size();
    select(std::min(anchor, size), std::min(cursor, size));
}

std::size_t ConsoleView::line_of_offset(std::size_t offset) const {
    std::size_t low = 0;
    std::size_t high = text_.line_count();
    while (high - low > 1) {
        const std::size_t middle = low + (high - low) / 2;
        if (text_.line_start(middle) <= offset) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return low;
}

QRect ConsoleView::character_rect(std::size_t offset) const {
    const std::size_t line = line_of_offset(offset);
    const std::string_view text = text_.line(line);
    const double top = row_y(text_.first_row(line));
    const Cells cells = glyph_cells(text);
    if (cells == Cells::none) {
        return QRect(margin, static_cast<int>(top), text_width_, line_height_);
    }
    const auto columns = static_cast<std::size_t>(columns_);
    const std::size_t within = cell_of_byte(text, offset - text_.line_start(line), cells);
    return QRect(static_cast<int>(margin + static_cast<double>(within % columns) * advance_),
                 static_cast<int>(top + static_cast<double>(within / columns) * line_height_),
                 static_cast<int>(std::ceil(advance_)), line_height_);
}

std::uint64_t ConsoleView::row_of_offset(std::size_t offset) {
    const std::size_t line = line_of_offset(offset);
    const std::string_view text = text_.line(line);
    const std::size_t within = std::min(offset - text_.line_start(line), text.size());
    const std::uint64_t first = text_.first_row(line);
    if (const Cells cells = glyph_cells(text); cells != Cells::none) {
        const std::uint64_t row =
            cell_of_byte(text, within, cells) / static_cast<std::uint64_t>(columns_);
        return first + std::min(row, text_.rows(line) - 1);
    }
    // Only the piece that holds the offset is laid out.
    std::uint64_t row = first;
    for_each_piece(line, first, no_row - 1, [&](const Piece& piece) {
        if (within < piece.begin || (within >= piece.end && piece.end < text.size())) return;
        const std::string_view part = text.substr(piece.begin, piece.end - piece.begin);
        const QTextLine text_line =
            layout_of(line, piece)
                .lineForTextPosition(utf16_length(part.substr(0, within - piece.begin)));
        row = piece.first_row + static_cast<std::uint64_t>(std::max(text_line.lineNumber(), 0));
    });
    return row;
}

void ConsoleView::ensure_visible(std::size_t offset) {
    QScrollBar* bar = verticalScrollBar();
    const std::uint64_t row = row_of_offset(offset);
    const auto top = static_cast<std::uint64_t>(bar->value());
    const auto page = static_cast<std::uint64_t>(std::max(1, bar->pageStep()));
    if (row < top) {
        bar->setValue(static_cast<int>(std::min<std::uint64_t>(row, INT_MAX)));
    } else if (row >= top + page) {
        bar->setValue(static_cast<int>(std::min<std::uint64_t>(row - page + 1, INT_MAX)));
    }
}

void ConsoleView::mark_matches(std::optional<TextSearch> search) {
    marked_ = std::move(search);
    viewport()->update();
}

QColor ConsoleView::mark_colour() const {
    const QColor base = palette().base().color();
    const QColor highlight = palette().highlight().color();
    // Two fifths of the way: the text stays as readable as on the base.
    const auto mix = [](int from, int to) { return from + (to - from) * 2 / 5; };
    return QColor(mix(base.red(), highlight.red()), mix(base.green(), highlight.green()),
                  mix(base.blue(), highlight.blue()));
}

std::vector<TextMatch> ConsoleView::marks_between(int top, int bottom) {
    std::vector<TextMatch> marks;
    if (!marked_ || marked_->empty()) return marks;
    const std::string_view text = text_.text();
    // What the rows hold, and a match's length before it, for one that starts above them.
    const std::size_t last = offset_at(QPoint(viewport()->width(), bottom));
    std::size_t from = offset_at(QPoint(0, top));
    from -= std::min(from, marked_->longest_match());
    while (const auto match = marked_->find_next(text, from, last + 1)) {
        marks.push_back(*match);
        from = match->end;
    }
    return marks;
}

void ConsoleView::select_all() {
    anchor_ = 0;
    cursor_ = text_.text().size();
    viewport()->update();
}

void ConsoleView::copy() const {
    if (has_selection()) QGuiApplication::clipboard()->setText(selected_text());
}

QMenu* ConsoleView::create_context_menu() {
    auto* menu = new QMenu(this);
    QAction* copy_action = menu->addAction(tr("&Copy"), this, &ConsoleView::copy);
    copy_action->setShortcut(QKeySequence::Copy);
    copy_action->setEnabled(has_selection());
    menu->addSeparator();
    QAction* save_action =
        menu->addAction(tr("Save As\u2026"), this, [this] { save_console_as(*this); });
    save_action->setShortcut(QKeySequence::Save);
    menu->addSeparator();
    QAction* all_action = menu->addAction(tr("Select All"), this, &ConsoleView::select_all);
    all_action->setShortcut(QKeySequence::SelectAll);
    all_action->setEnabled(!text_.text().empty());
    return menu;
}

QSize ConsoleView::sizeHint() const {
    const QFontMetrics metrics(font());
    const int frame = 2 * frameWidth();
    return {metrics.horizontalAdvance(QLatin1Char('0')) * requested_columns + 2 * margin + frame +
                verticalScrollBar()->sizeHint().width(),
            metrics.lineSpacing() * requested_lines + 2 * margin + frame};
}

void ConsoleView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        relayout();
    }
}

void ConsoleView::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu(create_context_menu());
    menu->exec(event->globalPos());
}

void ConsoleView::keyPressEvent(QKeyEvent* event) {
    emit key_pressed(event);
    QScrollBar* bar = verticalScrollBar();
    if (extend_selection(*event)) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        select(cursor_, cursor_);
    } else if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::SelectAll)) {
        select_all();
    } else if (event->matches(QKeySequence::Save)) {
        save_console_as(*this);
    } else if (event->matches(QKeySequence::MoveToStartOfDocument)) {
        bar->setValue(bar->minimum());
    } else if (event->matches(QKeySequence::MoveToEndOfDocument)) {
        bar->setValue(bar->maximum());
    } else {
        // Scrolling keys; the rest goes on to the window.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool ConsoleView::extend_selection(const QKeyEvent& event) {
    const Qt::KeyboardModifiers held = event.modifiers() & ~Qt::KeypadModifier;
    const bool control = held == (Qt::ShiftModifier | Qt::ControlModifier);
    if (held != Qt::ShiftModifier && !control) return false;
    const int key = event.key();
    const bool by_lines = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
                          key == Qt::Key_PageDown;
    if (!(by_lines && !control) && key != Qt::Key_Home && key != Qt::Key_End) return false;
    if (!has_selection() && !clicked_) {
        // Nothing clicked yet: from the first line in view.
        const std::size_t first = text_.line_at_row(
            static_cast<std::uint64_t>(std::max(0, verticalScrollBar()->value())));
        anchor_ = cursor_ = text_.line_start(first);
    }
    const std::string_view text = text_.text();
    const std::size_t line = line_of_offset(cursor_);
    std::size_t to = cursor_;
    if (key == Qt::Key_Home) {
        to = control ? 0 : text_.line_start(line);
    } else if (key == Qt::Key_End) {
        to = control ? text.size() : text_.line_start(line) + text_.line(line).size();
    } else {
        // The same column, in characters, on the line so many rows up or down.
        const std::string_view here = text_.line(line);
        std::size_t column = 0;
        for (std::size_t at = 0; at < cursor_ - text_.line_start(line); ++at)
            column += (static_cast<unsigned char>(here[at]) & 0xC0) != 0x80;
        const auto page = static_cast<std::uint64_t>(std::max(1, verticalScrollBar()->pageStep()));
        const std::uint64_t row = text_.first_row(line);
        const std::size_t last = text_.line_count() - 1;
        std::size_t target = line;
        if (key == Qt::Key_Up) target = line == 0 ? line : line - 1;
        if (key == Qt::Key_Down) target = std::min(line + 1, last);
        if (key == Qt::Key_PageUp) target = text_.line_at_row(row > page ? row - page : 0);
        if (key == Qt::Key_PageDown) target = text_.line_at_row(row + page);
        if (target == line && (key == Qt::Key_Up || key == Qt::Key_PageUp)) {
            to = 0;
        } else if (target == line) {
            to = text.size();
        } else {
            const std::string_view there = text_.line(target);
            std::size_t at = 0;
            for (std::size_t k = 0; k < column && at < there.size(); ++k) {
                ++at;
                while (at < there.size() && (static_cast<unsigned char>(there[at]) & 0xC0) == 0x80)
                    ++at;
            }
            to = text_.line_start(target) + at;
        }
    }
    select(anchor_, to);
    ensure_visible(to);
    return true;
}

void ConsoleView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    clicked_ = true;
    const QPoint at = event->position().toPoint();
    if (since_double_click_.isValid() &&
        !since_double_click_.hasExpired(QApplication::doubleClickInterval()) &&
        (at - double_click_at_).manhattanLength() < QApplication::startDragDistance()) {
        // The third click: the line without its newline, so that a paste into a single-line
        // field gets the line and not a space for the newline.
        since_double_click_.invalidate();
        const std::string_view text = text_.text();
        const std::size_t offset = offset_at(at);
        const std::size_t newline =
            offset == 0 ? std::string_view::npos : text.rfind('\n', offset - 1);
        const std::size_t begin = newline == std::string_view::npos ? 0 : newline + 1;
        const std::size_t end = text.find('\n', begin);
        select(begin, end == std::string_view::npos ? text.size() : end);
        return;
    }
    cursor_ = offset_at(at);
    if (!(event->modifiers() & Qt::ShiftModifier)) anchor_ = cursor_;
    selecting_ = true;
    viewport()->update();
}

void ConsoleView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    // A word, as terminals take it: the characters around the click up to spaces and tabs.
    const std::string_view text = text_.text();
    const auto is_gap = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
    const std::size_t offset = offset_at(event->position().toPoint());
    std::size_t begin = offset;
    std::size_t end = offset;
    while (begin > 0 && !is_gap(text[begin - 1]))
        --begin;
    while (end < text.size() && !is_gap(text[end]))
        ++end;
    select(begin, end);
    since_double_click_.start();
    double_click_at_ = event->position().toPoint();
}

void ConsoleView::select(std::size_t begin, std::size_t end) {
    selecting_ = false;
    anchor_ = begin;
    cursor_ = end;
    viewport()->update();
    // X11's primary selection, for a middle-click paste elsewhere.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (has_selection() && clipboard->supportsSelection()) {
        clipboard->setText(selected_text(), QClipboard::Selection);
    }
}

void ConsoleView::mouseMoveEvent(QMouseEvent* event) {
    if (!selecting_) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    // Dragging past an edge scrolls that way.
    if (at.y() < 0) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    } else if (at.y() >= viewport()->height()) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    }
    cursor_ = offset_at(at);
    viewport()->update();
}

void ConsoleView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !selecting_) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    select(anchor_, cursor_);
}

void ConsoleView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    // At a scale such as 1.25 the repainted device pixels reach out of the area by a fraction
    // of a pixel, and a glyph's ink into the pixel row a row shares with the next: the rows
    // next to the area are drawn again too, all clipped to what is repainted.
    const QRect area = event->rect();
    const QRect reach = area.adjusted(0, -line_height_, 0, line_height_);
    painter.fillRect(reach, palette().base());
    painter.setPen(palette().text().color());
    // The top margin stays blank: rows scrolled above the first shown one never reach into it.
    painter.setClipRect(0, margin, viewport()->width(), viewport()->height() - margin);

    const auto top = static_cast<std::uint64_t>(verticalScrollBar()->value());
    const auto row_below = [&](int y) {
        return top + static_cast<std::uint64_t>(std::max(0, (y - margin) / line_height_));
    };
    const std::uint64_t last_row = row_below(reach.bottom());
    const auto [selection_begin, selection_end] = std::minmax(anchor_, cursor_);
    const std::vector<TextMatch> marks = marks_between(reach.top(), reach.bottom());
    for (std::size_t i = text_.line_at_row(row_below(reach.top()));
         i < text_.line_count() && text_.first_row(i) <= last_row; ++i) {
        const std::string_view line = text_.line(i);
        if (drawn_by_glyphs(line)) {
            draw_glyphs(painter, i, row_y(text_.first_row(i)), reach, selection_begin,
                        selection_end, marks);
            continue;
        }
        const std::size_t start = text_.line_start(i);
        for_each_piece(i, row_below(reach.top()), last_row, [&](const Piece& piece) {
            const std::string_view text = line.substr(piece.begin, piece.end - piece.begin);
            QList<QTextLayout::FormatRange> selections;
            // The marks first, so that the selection is drawn over them. Their UTF-16 offsets
            // are counted on from one to the next, once through the piece.
            const std::size_t piece_start = start + piece.begin;
            std::size_t counted = 0;
            int units = 0;
            const auto units_at = [&](std::size_t offset) {
                units += utf16_length(text.substr(counted, offset - counted));
                counted = offset;
                return units;
            };
            for (auto mark =
                     std::partition_point(marks.begin(), marks.end(),
                                          [&](const TextMatch& m) { return m.end <= piece_start; });
                 mark != marks.end() && mark->begin < start + piece.end; ++mark) {
                QTextLayout::FormatRange range;
                range.start = units_at(std::max(mark->begin, piece_start) - piece_start);
                range.length =
                    units_at(std::min(mark->end, start + piece.end) - piece_start) - range.start;
                range.format.setBackground(mark_colour());
                selections << range;
            }
            const std::size_t begin = std::max(selection_begin, start + piece.begin);
            const std::size_t end = std::min(selection_end, start + piece.end);
            if (begin < end) {
                const std::size_t from = begin - start - piece.begin;
                QTextLayout::FormatRange range;
                range.start = utf16_length(text.substr(0, from));
                range.length = utf16_length(text.substr(from, end - begin));
                range.format.setBackground(palette().highlight());
                range.format.setForeground(palette().highlightedText());
                selections << range;
            }
            draw_rows(painter, layout_of(i, piece), piece.first_row, reach, selections);
        });
    }
}

void ConsoleView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void ConsoleView::scrollContentsBy(int, int dy) {
    if (dy == 0) return;
    // Lines that come into view may correct their rows, and move what is shown.
    if (settling_ || settle() != no_row) {
        viewport()->update();
        return;
    }
    const long long shift = static_cast<long long>(dy) * line_height_;
    // At a scale such as 1.25 a row may be no whole number of device pixels high: moving the
    // pixels would leave the text off by a fraction of one, so it is painted anew.
    const double device_shift = static_cast<double>(shift) * viewport()->devicePixelRatioF();
    if (std::llabs(shift) >= viewport()->height() || device_shift != std::round(device_shift)) {
        viewport()->update();
    } else {
        viewport()->scroll(0, static_cast<int>(shift),
                           QRect(0, margin, viewport()->width(), viewport()->height() - margin));
        // Ink of a glyph may reach into the row below it; moved up to the top, it would show
        // below the margin, where a whole repaint leaves out the row it belongs to.
        viewport()->update(0, margin, viewport()->width(), 1);
    }
}

std::size_t ConsoleView::byte_of_cell(std::string_view line, std::size_t cell, Cells cells) {
    return cells == Cells::bytes ? std::min(cell, line.size()) : byte_of_code_point(line, cell);
}

std::size_t ConsoleView::cell_of_byte(std::string_view line, std::size_t offset, Cells cells) {
    return cells == Cells::bytes ? offset : code_points_before(line, offset);
}

ConsoleView::Cells ConsoleView::glyph_cells(std::string_view line) const {
    if (!fixed_pitch_) return Cells::none;
    std::string_view body = line;
    if (!body.empty() && body.back() == '\r') body.remove_suffix(1);
    Cells cells = Cells::bytes;
    for (std::size_t at = 0; at < body.size(); ++at) {
        const auto byte = static_cast<unsigned char>(body[at]);
        if (byte >= 0x20 && byte < 0x7F) continue;
        // U+0080 to U+00FF take two bytes, 0xC2 or 0xC3 and one more.
        if (byte != 0xC2 && byte != 0xC3) return Cells::none;
        if (at + 1 == body.size() || line.size() > longest_counted_line) return Cells::none;
        const auto next = static_cast<unsigned char>(body[at + 1]);
        if (!is_continuation(next)) return Cells::none;
        if (cell_glyphs_[((byte & 0x1Fu) << 6) | (next & 0x3Fu)] == no_glyph) return Cells::none;
        cells = Cells::code_points;
        ++at;
    }
    return cells;
}

void ConsoleView::draw_glyphs(QPainter& painter, std::size_t line, double top, const QRect& area,
                              std::size_t selection_begin, std::size_t selection_end,
                              const std::vector<TextMatch>& marks) {
    const std::string_view text = text_.line(line);
    const Cells cells = glyph_cells(text);
    const std::size_t start = text_.line_start(line);
    const auto columns = static_cast<std::size_t>(columns_);
    // Only the rows within the repainted area, however long the line.
    // An area above the line's top (the top margin alone) reaches none of its rows.
    const std::uint64_t rows = text_.rows(line);
    const double first_reached = std::floor((area.top() - top) / line_height_);
    const double last_reached = std::floor((area.bottom() - top) / line_height_);
    if (rows == 0 || last_reached < 0 || first_reached >= static_cast<double>(rows)) return;
    const auto first = static_cast<std::uint64_t>(std::max(first_reached, 0.0));
    const auto last =
        static_cast<std::uint64_t>(std::min(last_reached, static_cast<double>(rows) - 1));
    for (std::uint64_t row = first; row <= last; ++row) {
        const std::size_t from = byte_of_cell(text, row * columns, cells);
        if (from >= text.size()) break;
        const std::string_view rest = text.substr(from);
        const std::string_view characters = rest.substr(0, byte_of_cell(rest, columns, cells));
        const QPointF origin(margin, top + static_cast<double>(row) * line_height_ + ascent_);
        const QRectF band = row_band(top + static_cast<double>(row) * line_height_);
        // The selected part of the row, in bytes and in cells from the row's start.
        const std::size_t begin =
            std::clamp(selection_begin, start + from, start + from + characters.size()) -
            (start + from);
        const std::size_t end =
            std::clamp(selection_end, start + from, start + from + characters.size()) -
            (start + from);
        const auto begin_x = static_cast<double>(cell_of_byte(characters, begin, cells)) * advance_;
        const auto end_x = static_cast<double>(cell_of_byte(characters, end, cells)) * advance_;
        const std::size_t row_start = start + from;
        const std::size_t row_end = row_start + characters.size();
        for (auto mark =
                 std::partition_point(marks.begin(), marks.end(),
                                      [&](const TextMatch& m) { return m.end <= row_start; });
             mark != marks.end() && mark->begin < row_end; ++mark) {
            const auto cell_x = [&](std::size_t offset) {
                const std::size_t within = std::clamp(offset, row_start, row_end) - row_start;
                return static_cast<double>(cell_of_byte(characters, within, cells)) * advance_;
            };
            const double mark_x = cell_x(mark->begin);
            painter.fillRect(
                QRectF(margin + mark_x, band.top(), cell_x(mark->end) - mark_x, band.height()),
                mark_colour());
        }
        if (begin < end) {
            painter.fillRect(QRectF(margin + begin_x, band.top(), end_x - begin_x, band.height()),
                             palette().highlight());
        }
        const QColor text_colour = palette().text().color();
        draw_glyph_run(painter, origin, characters.substr(0, begin), text_colour);
        draw_glyph_run(painter, origin + QPointF(begin_x, 0), characters.substr(begin, end - begin),
                       palette().highlightedText().color());
        draw_glyph_run(painter, origin + QPointF(end_x, 0), characters.substr(end), text_colour);
    }
}

QRectF ConsoleView::row_band(double top) const {
    const double ratio = viewport()->devicePixelRatioF();
    const double device_top = std::round(top * ratio);
    const double device_bottom = std::round((top + line_height_) * ratio);
    return QRectF(0, device_top / ratio, viewport()->width(), (device_bottom - device_top) / ratio);
}

void ConsoleView::draw_rows(QPainter& painter, const QTextLayout& layout, std::uint64_t first_row,
                            const QRect& area, const QList<QTextLayout::FormatRange>& selections) {
    // A laid-out row's selection is as tall as its text, which may be a pixel or two taller
    // than the line height: each row is drawn clipped to its own band, with the ranges that
    // fall in it, so that no highlight reaches into the rows next to it.
    const QPointF origin(margin, row_y(first_row));
    const double first_reached = std::floor((area.top() - origin.y()) / line_height_);
    const double last_reached = std::floor((area.bottom() - origin.y()) / line_height_);
    const int first = static_cast<int>(std::max(first_reached, 0.0));
    const int last =
        static_cast<int>(std::min(last_reached, static_cast<double>(layout.lineCount()) - 1));
    for (int k = first; k <= last; ++k) {
        const QTextLine line = layout.lineAt(k);
        const int line_begin = line.textStart();
        const int line_end = line_begin + line.textLength();
        QList<QTextLayout::FormatRange> in_row;
        for (const QTextLayout::FormatRange& range : selections) {
            const int begin = std::max(range.start, line_begin);
            const int end = std::min(range.start + range.length, line_end);
            if (begin >= end) continue;
            in_row << QTextLayout::FormatRange{begin, end - begin, range.format};
        }
        const QRectF band = row_band(origin.y() + static_cast<double>(k) * line_height_);
        painter.save();
        painter.setClipRect(band, Qt::IntersectClip);
        layout.draw(&painter, origin, in_row, band);
        painter.restore();
    }
}

void ConsoleView::draw_glyph_run(QPainter& painter, QPointF origin, std::string_view characters,
                                 const QColor& colour) {
    if (characters.empty()) return;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(static_cast<qsizetype>(characters.size()));
    positions.reserve(static_cast<qsizetype>(characters.size()));
    // One cell a code point; the carriage return that ends a line draws nothing.
    double x = 0;
    for (std::size_t at = 0; at < characters.size(); ++at, x += advance_) {
        auto code_point = static_cast<unsigned char>(characters[at]);
        if (code_point == '\r') continue;
        if (code_point >= 0x80) {
            // A selection's end always falls between characters; a cut one draws nothing.
            if ((code_point != 0xC2 && code_point != 0xC3) || at + 1 == characters.size()) continue;
            code_point = static_cast<unsigned char>(((code_point & 0x1Fu) << 6) |
                                                    (characters[at + 1] & 0x3Fu));
            ++at;
        }
        glyphs.push_back(cell_glyphs_[code_point]);
        positions.push_back(QPointF(x, 0));
    }
    if (glyphs.empty()) return;
    glyph_run_.setGlyphIndexes(glyphs);
    glyph_run_.setPositions(positions);
    painter.setPen(colour);
    painter.drawGlyphRun(origin, glyph_run_);
}

std::unique_ptr<QTextLayout> ConsoleView::make_layout(std::string_view line) const {
    auto layout = std::make_unique<QTextLayout>(
        QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())), font(), viewport());
    QTextOption option;
    // Wrapping at word boundaries costs time quadratic in the length of a line without spaces,
    // which a device can send; wrapping anywhere, as terminals do, stays linear.
    option.setWrapMode(QTextOption::WrapAnywhere);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    for (int row = 0;; ++row) {
        QTextLine text_line = layout->createLine();
        if (!text_line.isValid()) break;
        text_line.setLineWidth(text_width_);
        text_line.setPosition(QPointF(0, static_cast<double>(row) * line_height_));
    }
    layout->endLayout();
    return layout;
}

void ConsoleView::for_each_piece(std::size_t line, std::uint64_t from, std::uint64_t to,
                                 const std::function<void(const Piece&)>& visit) {
    const std::string_view text = text_.line(line);
    std::uint64_t first = text_.first_row(line);
    const std::uint64_t code_points = estimated_columns_ * rows_per_piece;
    if (text.size() <= code_points) {
        visit({0, 0, text.size(), first, text_.rows(line)});
        return;
    }
    auto found = pieces_.find(line);
    if (found == pieces_.end()) {
        // Every piece but the last holds whole estimated rows, so the pieces' estimates add up
        // to the line's.
        Pieces pieces;
        pieces.starts = piece_starts(text, static_cast<std::size_t>(code_points));
        pieces.rows.assign(pieces.starts.size(), rows_per_piece);
        pieces.rows.back() = estimated_rows(text.substr(pieces.starts.back()), estimated_columns_);
        found = pieces_.emplace(line, std::move(pieces)).first;
    }
    const Pieces& pieces = found->second;
    for (std::size_t k = 0; k < pieces.starts.size() && first <= to; ++k) {
        const std::size_t end = k + 1 < pieces.starts.size() ? pieces.starts[k + 1] : text.size();
        if (first + pieces.rows[k] > from) visit({k, pieces.starts[k], end, first, pieces.rows[k]});
        first += pieces.rows[k];  // as the visit may have corrected it
    }
}

QTextLayout& ConsoleView::layout_of(std::size_t line, const Piece& piece) {
    auto& layout = layouts_[{line, piece.index}];
    if (!layout)
        layout = make_layout(text_.line(line).substr(piece.begin, piece.end - piece.begin));
    return *layout;
}

std::uint64_t ConsoleView::rows_of(std::string_view line) const {
    // Counted, not laid out: exact for lines drawn from glyphs, whose characters each take a
    // column; an estimate for the rest, corrected when they come near the screen. A carriage
    // return at the end takes no column, in a terminal as in a text layout.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return estimated_rows(line, estimated_columns_);
}

std::uint64_t ConsoleView::settle() {
    std::uint64_t moved = no_row;
    if (settling_) return moved;
    settling_ = true;
    QScrollBar* bar = verticalScrollBar();
    const bool at_end = bar->value() == bar->maximum();
    const std::uint64_t page = page_rows();
    auto top = static_cast<std::uint64_t>(bar->value());
    std::uint64_t from = 0;
    std::uint64_t to = 0;
    // Each round lays out what it finds not laid out yet, so the rounds end.
    for (bool corrected = true; corrected;) {
        corrected = false;
        from = top - std::min(top, page);
        to = top + 2 * page;
        for (std::size_t i = text_.line_at_row(from);
             i < text_.line_count() && text_.first_row(i) <= to; ++i) {
            const std::string_view line = text_.line(i);
            if (line.empty() || drawn_by_glyphs(line)) continue;
            for_each_piece(i, from, to, [&](const Piece& piece) {
                const auto laid_out =
                    static_cast<std::uint64_t>(std::max(layout_of(i, piece).lineCount(), 1));
                if (laid_out == piece.rows) return;
                top = top_after_correction(top, piece.first_row, piece.rows, laid_out);
                moved = std::min(moved, piece.first_row);
                if (const auto found = pieces_.find(i); found != pieces_.end())
                    found->second.rows[piece.index] = laid_out;
                text_.set_rows(i, text_.rows(i) - piece.rows + laid_out);
                corrected = true;
            });
        }
        if (corrected) {
            update_scroll_range();
            bar->setValue(at_end ? bar->maximum()
                                 : static_cast<int>(std::min<std::uint64_t>(top, INT_MAX)));
            top = static_cast<std::uint64_t>(bar->value());
        }
    }
    // Lines gone far from the screen give their layouts back.
    const std::size_t first_kept = text_.line_at_row(from);
    const std::size_t last_kept = text_.line_at_row(to);
    std::erase_if(layouts_, [&](const auto& entry) {
        return entry.first.first < first_kept || entry.first.first > last_kept;
    });
    settling_ = false;
    return moved;
}

std::uint64_t ConsoleView::page_rows() const {
    return static_cast<std::uint64_t>(std::max(1, (viewport()->height() - margin) / line_height_));
}

void ConsoleView::relayout() {
    // The font's own glyphs for printable ASCII: fixed pitch when every one is there and all
    // advance alike. Then those of Latin-1's letters and signs that advance as they do; the
    // soft hyphen is left to the text layout, which hides it.
    const QRawFont raw_font = QRawFont::fromFont(font());
    constexpr char32_t ascii_end = 0x7F;
    constexpr char32_t latin1_start = 0xA0;
    QString characters;
    for (char32_t c = 0x20; c < ascii_end; ++c)
        characters += QChar(c);
    for (char32_t c = latin1_start; c < 0x100; ++c)
        characters += QChar(c);
    const QList<quint32> glyphs = raw_font.glyphIndexesForString(characters);
    const QList<QPointF> advances = raw_font.advancesForGlyphIndexes(glyphs);
    bool fixed_pitch = raw_font.isValid() && glyphs.size() == characters.size() &&
                       advances.size() == glyphs.size() && advances.front().x() > 0;
    constexpr qsizetype ascii_count = ascii_end - 0x20;
    for (qsizetype k = 0; fixed_pitch && k < ascii_count; ++k) {
        fixed_pitch = (glyphs[k] != 0 || k == 0) && advances[k] == advances.front();
    }
    const qreal advance = fixed_pitch ? advances.front().x() : 0;
    std::array<quint32, 0x100> cell_glyphs{};
    cell_glyphs.fill(no_glyph);
    for (qsizetype k = 0; fixed_pitch && k < glyphs.size(); ++k) {
        const char32_t c = k < ascii_count ? 0x20 + k : latin1_start + (k - ascii_count);
        if (k < ascii_count || (glyphs[k] != 0 && advances[k] == advances.front() && c != 0xAD))
            cell_glyphs[c] = glyphs[k];
    }
    const QFontMetrics metrics(font(), viewport());
    const int line_height = std::max(1, metrics.lineSpacing());
    const int text_width = std::max(1, viewport()->width() - 2 * margin);
    const int columns =
        fixed_pitch ? std::max(1, static_cast<int>(std::floor(text_width / advance))) : 1;
    const auto estimated_columns =
        fixed_pitch ? static_cast<std::uint64_t>(columns)
                    : static_cast<std::uint64_t>(std::max(
                          1.0, std::floor(text_width / QFontMetricsF(font()).averageCharWidth())));
    ascent_ = metrics.ascent();
    raw_font_ = raw_font;
    glyph_run_.setRawFont(raw_font_);
    advance_ = advance;
    const bool cells_changed = cell_glyphs != cell_glyphs_;
    cell_glyphs_ = cell_glyphs;
    if (line_height != line_height_ || text_width != text_width_ || columns != columns_ ||
        fixed_pitch != fixed_pitch_ || estimated_columns != estimated_columns_ || cells_changed) {
        QScrollBar* bar = verticalScrollBar();
        const bool at_end = bar->value() == bar->maximum();
        const std::size_t top_line = text_.line_at_row(static_cast<std::uint64_t>(bar->value()));
        line_height_ = line_height;
        text_width_ = text_width;
        columns_ = columns;
        fixed_pitch_ = fixed_pitch;
        estimated_columns_ = estimated_columns;
        layouts_.clear();
        pieces_.clear();
        text_.relayout([this](std::string_view line) { return rows_of(line); });
        update_scroll_range();
        const auto top_row = std::min<std::uint64_t>(text_.first_row(top_line), INT_MAX);
        bar->setValue(at_end ? bar->maximum() : static_cast<int>(top_row));
        viewport()->update();
    }
    update_scroll_range();
    if (settle() != no_row) viewport()->update();
}

void ConsoleView::update_scroll_range() {
    const std::uint64_t page = page_rows();
    const std::uint64_t total = text_.total_rows();
    const auto maximum = std::min<std::uint64_t>(total > page ? total - page : 0, INT_MAX);
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, static_cast<int>(maximum));
    bar->setPageStep(static_cast<int>(page));
    bar->setSingleStep(1);
}

std::size_t ConsoleView::offset_at(QPoint point) {
    const long long top = verticalScrollBar()->value();
    const long long dy = point.y() - margin;
    const long long row = top + (dy < 0 ? -1 - (-dy - 1) / line_height_ : dy / line_height_);
    if (row < 0) return 0;
    if (static_cast<std::uint64_t>(row) >= text_.total_rows()) return text_.text().size();
    const std::size_t line = text_.line_at_row(static_cast<std::uint64_t>(row));
    const std::string_view text = text_.line(line);
    if (const Cells cells = glyph_cells(text); cells != Cells::none) {
        const auto row_start =
            static_cast<std::size_t>((static_cast<std::uint64_t>(row) - text_.first_row(line)) *
                                     static_cast<std::uint64_t>(columns_));
        const double column = std::round((point.x() - margin) / advance_);
        const auto within = static_cast<std::size_t>(std::clamp(column, 0.0, 1.0 * columns_));
        return text_.line_start(line) + byte_of_cell(text, row_start + within, cells);
    }
    std::size_t offset = text_.line_start(line) + text.size();
    const auto at_row = static_cast<std::uint64_t>(row);
    for_each_piece(line, at_row, at_row, [&](const Piece& piece) {
        const QTextLayout& layout = layout_of(line, piece);
        const int sub_row = static_cast<int>(std::min<std::uint64_t>(
            at_row - piece.first_row,
            static_cast<std::uint64_t>(std::max(layout.lineCount() - 1, 0))));
        const QTextLine text_line = layout.lineAt(sub_row);
        const int units = text_line.isValid() ? text_line.xToCursor(point.x() - margin) : 0;
        offset = text_.line_start(line) + piece.begin +
                 utf8_offset(text.substr(piece.begin, piece.end - piece.begin), units);
    });
    return offset;
}

double ConsoleView::row_y(std::uint64_t row) const {
    const auto top = static_cast<double>(verticalScrollBar()->value());
    return margin + (static_cast<double>(row) - top) * line_height_;
}

}  // namespace vantrel
