#pragma once

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/console_selection.h"
#include "text/console_text.h"
#include "text/text_search.h"
#include "view/console_layout.h"
#include "view/console_painter.h"

class QMenu;

namespace vantrel {

// The read-only console that shows the device's records, one line each, wrapped anywhere at the
// view's width as terminals do (its layout), painted by its painter. It only grows. An append at
// the end repaints only the rows it changes. Text can be selected with the mouse or the keys,
// copied, selected whole and saved to a file.
class ConsoleAnnouncer;

class ConsoleView : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit ConsoleView(QWidget* parent = nullptr);
    ~ConsoleView() override;

    // Appends each record followed by one newline; record i arrived at `arrived_ms[i]`
    // (milliseconds since the epoch), or all of them now when no times are given.
    void append_records(const std::vector<std::string>& records,
                        const std::vector<std::int64_t>& arrived_ms = {});
    // Appends what was written to the port, as lines of their own drawn in the sent colour: cut at
    // its newlines (one at its end ends its last line), bytes that are no UTF-8 shown as U+FFFD.
    void append_sent(std::string_view bytes);
    // Shows each line's arrival time in a gutter left of the text (not part of the text).
    void set_timestamps(bool shown);
    bool timestamps() const { return timestamps_; }
    // What sent lines are drawn in, and the gutter's times.
    QColor sent_colour() const;
    QColor time_colour() const;
    // Courier at `points`; a size the toolkit cannot show (zero or less) keeps the last one.
    void set_font_size(int points);
    void scroll_to_end();

    // Everything shown, each line ended by a newline but the open last one.
    QString text() const;
    // What Save writes for lines `first` up to `end` (the open last line, if among them, without
    // a newline), with each line's time in front while times are shown: Save takes them all, the
    // log each line once it is whole.
    std::string saved_text(std::size_t first, std::size_t end) const;
    const ConsoleText& content() const { return text_; }
    QString selected_text() const;
    // The selection as byte offsets into the text: where it started and where it ends now (the
    // caret); empty when they are equal.
    std::size_t selection_anchor() const { return selection_.anchor(); }
    std::size_t selection_cursor() const { return selection_.caret(); }
    void set_selection(std::size_t anchor, std::size_t cursor);
    void select_all();
    void copy() const;
    // "Copy", "Save As…" and "Select All"; the caller owns the menu.
    QMenu* create_context_menu();

    // The byte offset of the character boundary nearest to a point of the viewport.
    std::size_t offset_at_point(QPoint point) { return offset_at(point); }
    // Where the character at byte `offset` is drawn in the viewport: its cell in a line drawn
    // from glyphs, else the band of its line's first row.
    QRect character_rect(std::size_t offset) const;
    // Scrolls, if need be, until the row holding byte `offset` is in view.
    void ensure_visible(std::size_t offset);
    // Marks every match of `search` that is in view, under the selection; none once reset.
    void mark_matches(std::optional<TextSearch> search);
    bool marks_matches() const { return marked_.has_value(); }
    // What a marked match is drawn on: between the base and the selection's colour.
    QColor mark_colour() const;

    QSize sizeHint() const override;

  signals:
    // Every key press, before the view's own handling.
    void key_pressed(QKeyEvent* event);
    // Whole lines were added: every line before the open last one is whole.
    void lines_added();

  protected:
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    void append_lines(const std::vector<std::string>& lines);
    // Font, metrics or width changed: measures every line again, keeping the view's place.
    void relayout();
    // The gutter's width in pixels for the font, none without timestamps.
    int gutter_width() const;
    int text_left() const;
    // Lays out the lines within a page of the screen and corrects their estimated rows,
    // keeping the screen in place (or at the end); gives the first row that moved, if any.
    std::uint64_t settle();
    std::uint64_t page_rows() const;
    void update_scroll_range();
    // The byte offset in the text of the character boundary nearest to a viewport point.
    std::size_t offset_at(QPoint point);
    double row_y(std::uint64_t row) const;
    // The marked matches in the viewport's rows from pixel `top` to `bottom`, in order.
    std::vector<TextMatch> marks_between(int top, int bottom);
    // Shift with Up, Down, Page Up, Page Down, Home or End (and Control with Home or End) moves
    // the selection's end, from the last click or else from the first line in view.
    bool extend_selection(const QKeyEvent& event);
    void select(std::size_t begin, std::size_t end);
    // The selection changed from `before`: repaints it and tells a screen reader.
    void selection_changed(const ConsoleSelection& before);

    ConsoleText text_;
    ConsoleLayout layout_{text_};
    ConsolePainter painter_{text_, layout_};
    ConsoleSelection selection_;
    ConsoleAnnouncer* announcer_ = nullptr;
    bool timestamps_ = false;
    int gutter_ = 0;
    bool settling_ = false;
    bool selecting_ = false;
    std::optional<TextSearch> marked_;
    bool clicked_ = false;
    // A press soon after a double click, where it was, selects the whole line.
    QElapsedTimer since_double_click_;
    QPoint double_click_at_;
};

}  // namespace vantrel
