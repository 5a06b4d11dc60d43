#pragma once

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QGlyphRun>
#include <QRawFont>
#include <QString>
#include <QTextLayout>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "console_text.h"
#include "text_search.h"

class QMenu;

namespace vantrel {

// The read-only console that shows the device's records, one line each, wrapped anywhere at the
// view's width as terminals do. It only grows. Printable ASCII is drawn straight from the font's
// glyphs; other lines are laid out only near the screen, and until then their rows are
// estimated, so that a zoom or a resize costs what is in view. An append at the end repaints
// only the rows it changes. Text can be selected with the mouse or the keys, copied, selected whole
// and saved to a file.
class ConsoleView : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit ConsoleView(QWidget* parent = nullptr);
    ~ConsoleView() override;

    // Appends each record followed by one newline.
    void append_records(const std::vector<std::string>& records);
    // Courier at `points`; a size the toolkit cannot show (zero or less) keeps the last one.
    void set_font_size(int points);
    void scroll_to_end();

    // Everything shown, each line ended by a newline but the open last one.
    QString text() const;
    const ConsoleText& content() const { return text_; }
    QString selected_text() const;
    // The selection as byte offsets into the text: where it started and where it ends now (the
    // caret); empty when they are equal.
    std::size_t selection_anchor() const { return anchor_; }
    std::size_t selection_cursor() const { return cursor_; }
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
    // Lines drawn straight from the font's glyphs, row after row of `columns_` cells, as a
    // terminal draws: printable ASCII and the Latin-1 letters and signs (°, µ, é) that a
    // fixed-pitch font has at the same width, and a carriage return at the end, as boards end
    // their lines, which takes no cell. Other lines go through a text layout.
    enum class Cells {
        none,         // laid out
        bytes,        // one byte a cell
        code_points,  // one code point a cell, in a line short enough to count them as drawn
    };
    Cells glyph_cells(std::string_view line) const;
    bool drawn_by_glyphs(std::string_view line) const { return glyph_cells(line) != Cells::none; }
    // The byte where cell `cell` of a line drawn from glyphs starts (the line's end past its
    // last), and the cell that holds byte `offset`.
    static std::size_t byte_of_cell(std::string_view line, std::size_t cell, Cells cells);
    static std::size_t cell_of_byte(std::string_view line, std::size_t offset, Cells cells);
    void draw_glyphs(QPainter& painter, std::size_t line, double top, const QRect& area,
                     std::size_t selection_begin, std::size_t selection_end,
                     const std::vector<TextMatch>& marks);
    // The marked matches in the viewport's rows from pixel `top` to `bottom`, in order.
    std::vector<TextMatch> marks_between(int top, int bottom);
    void draw_glyph_run(QPainter& painter, QPointF origin, std::string_view characters,
                        const QColor& colour);
    // The band of the row whose top is at `top`, its edges on whole device pixels: rows next to
    // each other share none.
    QRectF row_band(double top) const;
    // The rows of a laid-out piece, whose first is row `first_row`, that reach into `area`, with
    // the ranges of `selections` drawn on them.
    void draw_rows(QPainter& painter, const QTextLayout& layout, std::uint64_t first_row,
                   const QRect& area, const QList<QTextLayout::FormatRange>& selections);
    // A line laid out as it is painted: rows at whole multiples of the line height.
    std::unique_ptr<QTextLayout> make_layout(std::string_view line) const;
    // A line laid out by a text layout is laid out in pieces of a few hundred rows, so that a
    // record of megabytes costs only the pieces in view.
    struct Piece {
        std::size_t index = 0;
        std::size_t begin = 0;  // bytes within the line
        std::size_t end = 0;
        std::uint64_t first_row = 0;
        std::uint64_t rows = 0;
    };
    struct Pieces {
        std::vector<std::size_t> starts;
        std::vector<std::uint64_t> rows;  // as estimated, then as laid out
    };
    // The pieces of `line` that reach into rows `from` to `to`, top down; `visit` may correct
    // the rows of the piece it is given.
    void for_each_piece(std::size_t line, std::uint64_t from, std::uint64_t to,
                        const std::function<void(const Piece&)>& visit);
    QTextLayout& layout_of(std::size_t line, const Piece& piece);
    std::uint64_t rows_of(std::string_view line) const;
    // Font metrics and width changed: measures every line again, keeping the view's place.
    void relayout();
    // Lays out the lines within a page of the screen and corrects their estimated rows,
    // keeping the screen in place (or at the end); gives the first row that moved, if any.
    std::uint64_t settle();
    std::uint64_t page_rows() const;
    void update_scroll_range();
    // The byte offset in the text of the character boundary nearest to a viewport point.
    std::size_t offset_at(QPoint point);
    double row_y(std::uint64_t row) const;
    bool has_selection() const { return anchor_ != cursor_; }
    std::size_t line_of_offset(std::size_t offset) const;
    // The screen row that shows byte `offset`, laying out its piece of the line if need be.
    std::uint64_t row_of_offset(std::size_t offset);
    // Shift with Up, Down, Page Up, Page Down, Home or End (and Control with Home or End) moves
    // the selection's end, from the last click or else from the first line in view.
    bool extend_selection(const QKeyEvent& event);
    void select(std::size_t begin, std::size_t end);

    ConsoleText text_;
    // Keyed by line and piece.
    std::map<std::pair<std::size_t, std::size_t>, std::unique_ptr<QTextLayout>> layouts_;
    // Of lines too long for one piece.
    std::unordered_map<std::size_t, Pieces> pieces_;
    bool settling_ = false;
    int line_height_ = 1;
    int text_width_ = 1;
    int ascent_ = 0;
    // With a fixed-pitch font, a line of printable ASCII wraps every `columns_` characters.
    int columns_ = 1;
    // Characters a row holds, as estimated for lines that go through a text layout.
    std::uint64_t estimated_columns_ = 1;
    bool fixed_pitch_ = false;
    QRawFont raw_font_;
    qreal advance_ = 0;
    // By code point up to U+00FF; `no_glyph` where the line goes through a text layout.
    static constexpr quint32 no_glyph = UINT32_MAX;
    std::array<quint32, 0x100> cell_glyphs_{};
    QGlyphRun glyph_run_;
    // The selection, as byte offsets into the text; empty when they are equal.
    std::size_t anchor_ = 0;
    std::size_t cursor_ = 0;
    bool selecting_ = false;
    std::optional<TextSearch> marked_;
    bool clicked_ = false;
    // A press soon after a double click, where it was, selects the whole line.
    QElapsedTimer since_double_click_;
    QPoint double_click_at_;
};

}  // namespace vantrel
