/*
 * Shows a growing text as a scrolling view of wrapped rows, where the vertical scroll bar's value
 * is the row at the top of the viewport. Appends go through append_lines: the text stores the
 * lines with row counts from the layout, the scroll range is updated, and settle corrects
 * estimated rows near the screen. After that only the rows that changed are repainted. The painter
 * draws what paintEvent asks for, with the selection and the search marks. Every selection change
 * goes through selection_changed, which repaints and informs a screen reader. The settling_ flag
 * breaks the loop between settle setting the bar and scrollContentsBy settling again.
 */
#include "view/console_view.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateTime>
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

#include "text/saved_lines.h"
#include "view/cached_scroll_bar.h"
#include "view/console_accessible.h"
#include "view/console_announcer.h"
#include "view/save_console.h"

namespace vantrel {

namespace {
// sizeHint asks for room for this many '0' digits across and this many line spacings down, plus
// the margins, the frame and the scroll bar.
constexpr int requested_columns = 20;
constexpr int requested_lines = 10;
// Space between the frame and the text, as a text edit leaves.
constexpr int margin = 4;
}  // namespace

ConsoleView::ConsoleView(QWidget* parent) : QAbstractScrollArea(parent) {
    // Screen readers get the text through an interface of its own, installed with the first view.
    static const bool accessible = (QAccessible::installFactory(&ConsoleAccessible::create), true);
    Q_UNUSED(accessible);
    // Read-only, yet it takes focus on a click, so that its keys (font zoom, copy) reach it.
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBar(new CachedScrollBar(Qt::Vertical, this));
    // Because the bar is always shown, it never appears or disappears as rows grow, so the width
    // the layout wraps to stays the same.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The paint fills what it repaints, so Qt need not fill it first.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setCursor(Qt::IBeamCursor);
    announcer_ = new ConsoleAnnouncer(this);
    // Setting the font raises a FontChange, which changeEvent turns into the first relayout.
    set_font_size(20);
}

ConsoleView::~ConsoleView() = default;

void ConsoleView::append_records(const std::vector<std::string>& records,
                                 const std::vector<std::int64_t>& arrived_ms) {
    // Offsets start at the current end of the text, and each record takes its size plus the
    // newline after it: records "ab" and "c" appended at offset 10 are marked at 10 and 13.
    std::size_t at = text_.text().size();
    if (arrived_ms.size() == records.size()) {
        for (std::size_t i = 0; i < records.size(); ++i) {
            // The flag is false for received records and true in append_sent, which is what tells
            // the two kinds apart.
            text_.mark_origin(at, {arrived_ms[i], false});
            at += records[i].size() + 1;
        }
    } else {
        // When the counts differ, including when no times are given, the whole batch gets one mark
        // at its start, with the current time.
        text_.mark_origin(at, {QDateTime::currentMSecsSinceEpoch(), false});
    }
    append_lines(records);
}

void ConsoleView::append_sent(std::string_view bytes) {
    if (bytes.empty()) return;
    // Decoding to QString and encoding back replaces bytes that are not UTF-8 with U+FFFD.
    const QByteArray text =
        QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toUtf8();
    std::vector<std::string> lines;
    for (const QByteArray& line : text.split('\n'))
        lines.push_back(line.toStdString());
    // Splitting "a\nb\n" gives "a", "b" and an empty piece; the empty piece is dropped because the
    // final newline only ends "b".
    if (text.endsWith('\n')) lines.pop_back();
    text_.mark_origin(text_.text().size(), {QDateTime::currentMSecsSinceEpoch(), true});
    append_lines(lines);
}

void ConsoleView::append_lines(const std::vector<std::string>& lines) {
    // The last line is still open, and the append may change its text and rows, so its index and
    // first row are taken beforehand.
    const std::size_t open_line = text_.line_count() - 1;
    const std::uint64_t open_row = text_.first_row(open_line);
    // The layout's rows_of gives each new line's row count, and settle may correct it later.
    text_.append_lines(lines, [this](std::string_view line) { return layout_.rows_of(line); });
    // The old open line's text may have changed, so the layout forgets what it held for it.
    layout_.forget(open_line);
    update_scroll_range();
    const std::uint64_t moved = settle();
    // Only the rows from the old open line down change; a scroll to the end moves the rest.
    const double top = row_y(std::min(open_row, moved));
    if (top < viewport()->height()) {
        // A changed row above the view is clamped to y 0, so the whole viewport is repainted.
        const int y = static_cast<int>(std::max(top, 0.0));
        viewport()->update(0, y, viewport()->width(), viewport()->height() - y);
    }
    announcer_->appended();
    // The announcer hears every append, but lines_added is only emitted when there were lines.
    if (!lines.empty()) emit lines_added();
}

void ConsoleView::set_font_size(int points) {
    if (points <= 0) return;
    QFont courier(QStringLiteral("Courier"), points);
    // If Courier is missing, the TypeWriter hint lets Qt choose another monospaced font.
    courier.setStyleHint(QFont::TypeWriter);
    setFont(courier);
    // sizeHint depends on the font's metrics, so layouts must ask for it again.
    updateGeometry();
}

void ConsoleView::set_timestamps(bool shown) {
    if (shown == timestamps_) return;
    timestamps_ = shown;
    // The gutter's width changes the width left for text, so every line is measured again.
    relayout();
    viewport()->update();
}

QColor ConsoleView::sent_colour() const {
    return palette().link().color();
}

QColor ConsoleView::time_colour() const {
    return palette().placeholderText().color();
}

int ConsoleView::gutter_width() const {
    if (!timestamps_) return 0;
    // As wide as the widest time the font draws ("88:88:88.888"), then a space.
    const QFontMetricsF metrics(font(), viewport());
    qreal digit = 0;
    for (char c = '0'; c <= '9'; ++c)
        digit = std::max(digit, metrics.horizontalAdvance(QLatin1Char(c)));
    // The time has nine digits, two colons and a dot. With digits of 10 px, a colon and a dot of 5
    // px and a space of 10 px, the width is 90 + 10 + 5 + 10 = 115. ceil rounds a fractional sum
    // up.
    return static_cast<int>(std::ceil(9 * digit + 2 * metrics.horizontalAdvance(QLatin1Char(':')) +
                                      metrics.horizontalAdvance(QLatin1Char('.')) +
                                      metrics.horizontalAdvance(QLatin1Char(' '))));
}

int ConsoleView::text_left() const {
    return margin + gutter_;
}

void ConsoleView::scroll_to_end() {
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

QString ConsoleView::text() const {
    const std::string_view text = text_.text();
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ConsoleView::saved_text(std::size_t first, std::size_t end) const {
    // Times are put in front of the lines only while the gutter shows them.
    return saved_lines(text_, first, end, timestamps_);
}

QString ConsoleView::selected_text() const {
    const auto [begin, end] = selection_.range();
    return QString::fromUtf8(text_.text().data() + begin, static_cast<qsizetype>(end - begin));
}

void ConsoleView::set_selection(std::size_t anchor, std::size_t cursor) {
    const std::size_t size = text_.text().size();
    // Offsets past the end are clamped to it: with 100 bytes, set_selection(50, 500) selects 50 to
    // 100.
    select(std::min(anchor, size), std::min(cursor, size));
}

QRect ConsoleView::character_rect(std::size_t offset) const {
    const QRectF cell = layout_.character_rect(offset);
    // The layout's cell is measured from row 0 of the text, so it is shifted by row_y(0). With the
    // bar at 10 and rows 20 px high, row_y(0) is 4 − 200 = −196.
    return QRect(static_cast<int>(text_left() + cell.x()), static_cast<int>(row_y(0) + cell.y()),
                 static_cast<int>(cell.width()), static_cast<int>(cell.height()));
}

void ConsoleView::ensure_visible(std::size_t offset) {
    QScrollBar* bar = verticalScrollBar();
    const std::uint64_t row = layout_.row_of_offset(offset);
    const auto top = static_cast<std::uint64_t>(bar->value());
    // A page of at least one row keeps row − page + 1 from passing the row itself.
    const auto page = static_cast<std::uint64_t>(std::max(1, bar->pageStep()));
    if (row < top) {
        bar->setValue(static_cast<int>(std::min<std::uint64_t>(row, INT_MAX)));
    } else if (row >= top + page) {
        // The row becomes the last one in view: with the top at 0, a page of 10 and row 15, the
        // bar goes to 6 and rows 6 to 15 show. Rows are 64-bit, but the bar takes int, hence the
        // clamp.
        bar->setValue(static_cast<int>(std::min<std::uint64_t>(row - page + 1, INT_MAX)));
    }
}

void ConsoleView::mark_matches(std::optional<TextSearch> search) {
    marked_ = std::move(search);
    // Matches may be anywhere on screen, so the whole viewport is repainted.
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
    // Backing off by the longest match finds a match that starts above the rows but reaches into
    // them. The min keeps an offset of 30 with a longest match of 50 at 0 instead of wrapping
    // around.
    from -= std::min(from, marked_->longest_match());
    while (const auto match = marked_->find_next(text, from, last + 1)) {
        marks.push_back(*match);
        // Each search resumes at the previous match's end, so the marks do not overlap and stay in
        // order.
        from = match->end;
    }
    return marks;
}

void ConsoleView::select_all() {
    // This sets selection_ directly rather than going through select, so the primary selection is
    // left as it was.
    const ConsoleSelection before = selection_;
    selection_.select(0, text_.text().size());
    selection_changed(before);
}

void ConsoleView::copy() const {
    // An empty selection leaves the clipboard untouched.
    if (!selection_.empty()) QGuiApplication::clipboard()->setText(selected_text());
}

QMenu* ConsoleView::create_context_menu() {
    auto* menu = new QMenu(this);
    QAction* copy_action = menu->addAction(tr("&Copy"), this, &ConsoleView::copy);
    // The shortcut only appears as a hint in the menu; the keys themselves are matched in
    // keyPressEvent.
    copy_action->setShortcut(QKeySequence::Copy);
    copy_action->setEnabled(!selection_.empty());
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
    // QFontMetrics gives whole pixels. The margin counts twice, once on each side.
    const QFontMetrics metrics(font());
    const int frame = 2 * frameWidth();
    return {metrics.horizontalAdvance(QLatin1Char('0')) * requested_columns + 2 * margin + gutter_ +
                frame + verticalScrollBar()->sizeHint().width(),
            metrics.lineSpacing() * requested_lines + 2 * margin + frame};
}

void ConsoleView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Both the gutter's width and every line's rows depend on the font.
        relayout();
    }
}

void ConsoleView::contextMenuEvent(QContextMenuEvent* event) {
    // exec blocks until the menu closes, and then the unique_ptr deletes the menu.
    const std::unique_ptr<QMenu> menu(create_context_menu());
    menu->exec(event->globalPos());
}

void ConsoleView::keyPressEvent(QKeyEvent* event) {
    // Listeners see every key, including those the view handles itself.
    emit key_pressed(event);
    QScrollBar* bar = verticalScrollBar();
    if (extend_selection(*event)) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Escape collapses the selection onto its caret.
        select(selection_.caret(), selection_.caret());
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
        // The caret goes along, and follows new records from there on.
        if (selection_.empty()) select(text_.text().size(), text_.text().size());
    } else {
        // Scrolling keys; the rest goes on to the window.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool ConsoleView::extend_selection(const QKeyEvent& event) {
    // The keypad flag is masked out so that the keypad's arrows count. Only Shift, or Shift with
    // Control, gets past the check below.
    const Qt::KeyboardModifiers held = event.modifiers() & ~Qt::KeypadModifier;
    const bool control = held == (Qt::ShiftModifier | Qt::ControlModifier);
    if (held != Qt::ShiftModifier && !control) return false;
    CaretMove move{};
    switch (event.key()) {
        case Qt::Key_Up:
            move = CaretMove::line_up;
            break;
        case Qt::Key_Down:
            move = CaretMove::line_down;
            break;
        case Qt::Key_PageUp:
            move = CaretMove::page_up;
            break;
        case Qt::Key_PageDown:
            move = CaretMove::page_down;
            break;
        case Qt::Key_Home:
            move = control ? CaretMove::text_start : CaretMove::line_start;
            break;
        case Qt::Key_End:
            move = control ? CaretMove::text_end : CaretMove::line_end;
            break;
        default:
            return false;
    }
    const bool by_lines = move == CaretMove::line_up || move == CaretMove::line_down ||
                          move == CaretMove::page_up || move == CaretMove::page_down;
    // Shift with Control and Up, Down, Page Up or Page Down is not handled here, so keyPressEvent
    // goes on with the key.
    if (by_lines && control) return false;
    if (selection_.empty() && !clicked_) {
        // Nothing clicked yet: from the first line in view.
        const std::size_t first = text_.line_at_row(
            static_cast<std::uint64_t>(std::max(0, verticalScrollBar()->value())));
        // This sets selection_ without repainting; the select below repaints once the caret has
        // moved.
        selection_.select(text_.line_start(first), text_.line_start(first));
    }
    const auto page = static_cast<std::uint64_t>(std::max(1, verticalScrollBar()->pageStep()));
    const std::size_t to = moved_caret(text_, selection_.caret(), move, page);
    select(selection_.anchor(), to);
    // The view scrolls to follow the caret, so repeated presses keep it on screen.
    ensure_visible(to);
    return true;
}

void ConsoleView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    // Remembered so that keyboard extension starts from the click rather than from the first line
    // in view.
    clicked_ = true;
    const QPoint at = event->position().toPoint();
    // A press counts as a third click only within the double-click interval after the double click
    // and closer to where it was than the drag distance, measured as a Manhattan length.
    if (since_double_click_.isValid() &&
        !since_double_click_.hasExpired(QApplication::doubleClickInterval()) &&
        (at - double_click_at_).manhattanLength() < QApplication::startDragDistance()) {
        // The third click: the line.
        since_double_click_.invalidate();
        const auto [begin, end] = line_around(text_.text(), offset_at(at));
        select(begin, end);
        return;
    }
    const std::size_t offset = offset_at(at);
    const ConsoleSelection before = selection_;
    if (event->modifiers() & Qt::ShiftModifier) {
        selection_.extend_to(offset);
    } else {
        selection_.select(offset, offset);
    }
    // The drag starts here; select is only called on release, so the primary selection is not set
    // while the mouse moves.
    selecting_ = true;
    selection_changed(before);
}

void ConsoleView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    const auto [begin, end] = word_around(text_.text(), offset_at(event->position().toPoint()));
    select(begin, end);
    // This starts the window in which a third press selects the whole line.
    since_double_click_.start();
    double_click_at_ = event->position().toPoint();
}

void ConsoleView::select(std::size_t begin, std::size_t end) {
    // Ending the drag here is why mouseReleaseEvent goes through select: the drag stops and the
    // primary selection is set in one step.
    selecting_ = false;
    const ConsoleSelection before = selection_;
    selection_.select(begin, end);
    selection_changed(before);
    // X11's primary selection, for a middle-click paste elsewhere.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!selection_.empty() && clipboard->supportsSelection()) {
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
        // Each move past an edge steps one row, so the view only scrolls while the mouse keeps
        // moving.
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    } else if (at.y() >= viewport()->height()) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    }
    const ConsoleSelection before = selection_;
    selection_.extend_to(offset_at(at));
    selection_changed(before);
}

void ConsoleView::selection_changed(const ConsoleSelection& before) {
    const bool range_changed =
        !(before.empty() && selection_.empty()) && before.range() != selection_.range();
    // No caret is drawn: a caret that moves without a selection changes nothing shown.
    if (range_changed) viewport()->update();
    // Without an active screen reader, nothing is reported.
    if (!QAccessible::isActive()) return;
    ConsoleAccessible* accessible = ConsoleAccessible::of(this);
    if (range_changed) {
        const auto [begin, end] = selection_.range();
        // Byte offsets are converted by the accessible interface's units_at before they are
        // reported.
        QAccessibleTextSelectionEvent event(this, accessible->units_at(begin),
                                            accessible->units_at(end));
        event.setCursorPosition(accessible->units_at(selection_.caret()));
        QAccessible::updateAccessibility(&event);
    }
    if (before.caret() != selection_.caret()) {
        QAccessibleTextCursorEvent event(this, accessible->units_at(selection_.caret()));
        QAccessible::updateAccessibility(&event);
    }
}

void ConsoleView::mouseReleaseEvent(QMouseEvent* event) {
    // Only the left button ends a drag; other releases go to the base class.
    if (event->button() != Qt::LeftButton || !selecting_) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    select(selection_.anchor(), selection_.caret());
}

void ConsoleView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    // At a scale such as 1.25 the repainted device pixels reach out of the area by a fraction
    // of a pixel, and a glyph's ink into the pixel row a row shares with the next: the rows
    // next to the area are drawn again too, all clipped to what is repainted.
    const QRect area = event->rect();
    const int line_height = layout_.line_height();
    const QRect reach = area.adjusted(0, -line_height, 0, line_height);
    // The paint fills its own background because the viewport is opaque and not filled first.
    painter.fillRect(reach, palette().base());
    painter.setPen(palette().text().color());
    // The top margin stays blank: rows scrolled above the first shown one never reach into it.
    painter.setClipRect(0, margin, viewport()->width(), viewport()->height() - margin);
    const ConsolePainter::Place place{
        margin, static_cast<std::uint64_t>(verticalScrollBar()->value()), viewport()->width(),
        viewport()->devicePixelRatioF(), gutter_};
    // Marks are gathered over the widened band, so matches in the redrawn neighbouring rows are
    // drawn too.
    const std::vector<TextMatch> marks = marks_between(reach.top(), reach.bottom());
    painter_.paint(
        painter, reach, place,
        {selection_.range(), marks, palette(), mark_colour(), sent_colour(), time_colour()});
}

void ConsoleView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void ConsoleView::scrollContentsBy(int, int dy) {
    // There is no horizontal bar, so only vertical moves matter.
    if (dy == 0) return;
    // Lines that come into view may correct their rows, and move what is shown.
    if (settling_ || settle() != ConsoleLayout::no_row) {
        viewport()->update();
        return;
    }
    // dy counts rows because the bar counts rows. With a line height of 18 at a scale of 1.25, a
    // one-row move is 22.5 device pixels and is repainted; with 20, it is 25 and the pixels are
    // moved.
    const long long shift = static_cast<long long>(dy) * layout_.line_height();
    // At a scale such as 1.25 a row may be no whole number of device pixels high: moving the
    // pixels would leave the text off by a fraction of one, so it is painted anew.
    const double device_shift = static_cast<double>(shift) * viewport()->devicePixelRatioF();
    // A shift of a whole viewport or more leaves no pixels to move.
    if (std::llabs(shift) >= viewport()->height() || device_shift != std::round(device_shift)) {
        viewport()->update();
    } else {
        // The scroll is kept below the margin so that the margin stays blank; Qt repaints the
        // strip the scroll exposes.
        viewport()->scroll(0, static_cast<int>(shift),
                           QRect(0, margin, viewport()->width(), viewport()->height() - margin));
        // Ink of a glyph may reach into the row below it; moved up to the top, it would show
        // below the margin, where a whole repaint leaves out the row it belongs to.
        viewport()->update(0, margin, viewport()->width(), 1);
    }
}

std::uint64_t ConsoleView::settle() {
    // settle's callback sets the bar, which calls scrollContentsBy, which would call settle again.
    if (settling_) return ConsoleLayout::no_row;
    settling_ = true;
    QScrollBar* bar = verticalScrollBar();
    const ConsoleLayout::Settled settled = layout_.settle(
        static_cast<std::uint64_t>(bar->value()), page_rows(), bar->value() == bar->maximum(),
        [&](std::uint64_t top, bool at_end) {
            update_scroll_range();
            // Correcting rows changes the total, so the range is updated first. The returned value
            // is the bar's actual value after the range clamps it.
            bar->setValue(at_end ? bar->maximum()
                                 : static_cast<int>(std::min<std::uint64_t>(top, INT_MAX)));
            return static_cast<std::uint64_t>(bar->value());
        });
    settling_ = false;
    return settled.moved;
}

std::uint64_t ConsoleView::page_rows() const {
    // Rows that fit below the top margin, at least one: a height of 404 with a margin of 4 and
    // rows 20 px high gives 20.
    return static_cast<std::uint64_t>(
        std::max(1, (viewport()->height() - margin) / layout_.line_height()));
}

void ConsoleView::relayout() {
    QScrollBar* bar = verticalScrollBar();
    const bool at_end = bar->value() == bar->maximum();
    // The top line and whether the view was at the end are taken before remeasuring, so the view
    // stays on the same line when the wrapping changes.
    const std::size_t top_line = text_.line_at_row(static_cast<std::uint64_t>(bar->value()));
    gutter_ = gutter_width();
    // The text's width is the viewport's width less a margin on each side and the gutter.
    if (layout_.set_font(font(), viewport()->width() - 2 * margin - gutter_, viewport())) {
        update_scroll_range();
        const auto top_row = std::min<std::uint64_t>(text_.first_row(top_line), INT_MAX);
        bar->setValue(at_end ? bar->maximum() : static_cast<int>(top_row));
        viewport()->update();
    }
    // The range is updated even when nothing was remeasured, because a resize alone changes how
    // many rows make a page.
    update_scroll_range();
    if (settle() != ConsoleLayout::no_row) viewport()->update();
}

void ConsoleView::update_scroll_range() {
    const std::uint64_t page = page_rows();
    const std::uint64_t total = text_.total_rows();
    // The bar stops where the last page begins: 1000 rows with a page of 20 give a maximum of 980,
    // and text that fits on one page gives 0.
    const auto maximum = std::min<std::uint64_t>(total > page ? total - page : 0, INT_MAX);
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, static_cast<int>(maximum));
    bar->setPageStep(static_cast<int>(page));
    bar->setSingleStep(1);
}

std::size_t ConsoleView::offset_at(QPoint point) {
    const int line_height = layout_.line_height();
    const long long top = verticalScrollBar()->value();
    const long long dy = point.y() - margin;
    // Floor division, so points above the margin land on earlier rows. With rows 20 px high, dy −1
    // to −20 gives top − 1 and dy −21 gives top − 2; plain division would put dy −1 on the top
    // row. The row may be negative.
    const long long row = top + (dy < 0 ? -1 - (-dy - 1) / line_height : dy / line_height);
    return layout_.offset_at(row, point.x() - text_left());
}

double ConsoleView::row_y(std::uint64_t row) const {
    const auto top = static_cast<double>(verticalScrollBar()->value());
    return margin + (static_cast<double>(row) - top) * layout_.line_height();
}

}  // namespace vantrel
