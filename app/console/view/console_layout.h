#pragma once

#include <QFont>
#include <QRawFont>
#include <QRectF>
#include <QTextLayout>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "text/console_text.h"

class QPaintDevice;

namespace vantrel {

// How the console's lines are wrapped into screen rows, as terminals wrap: anywhere, at the
// text's width. Lines of printable ASCII, and of the Latin-1 letters and signs (°, µ, é) that a
// fixed-pitch font has at the same width, are rows of glyph cells; a carriage return at their end
// takes no cell, as boards end their lines. Other lines go through a text layout, laid out only
// near the screen, in pieces, so that a zoom or a resize costs what is in view; until then their
// rows are estimated. Rows lie at whole multiples of the line height from row 0.
class ConsoleLayout {
  public:
    // How a line is drawn.
    enum class Cells {
        laid_out,     // by a text layout
        bytes,        // from glyphs, one byte a cell
        code_points,  // from glyphs, one code point a cell, in a line short enough to count them
    };
    // A line laid out by a text layout is laid out in pieces of a few hundred rows, so that a
    // record of megabytes costs only the pieces in view.
    struct Piece {
        std::size_t index = 0;
        std::size_t begin = 0;  // bytes within the line
        std::size_t end = 0;
        std::uint64_t first_row = 0;
        std::uint64_t rows = 0;
    };
    static constexpr std::uint64_t no_row = UINT64_MAX;

    // Lays out `text`, which it measures and corrects the rows of.
    explicit ConsoleLayout(ConsoleText& text);
    ~ConsoleLayout();

    // The font, the text's width in pixels and the device it is shown on (for its metrics).
    // Gives whether the rows changed: then every line has been measured again.
    bool set_font(const QFont& font, int text_width, QPaintDevice* device);
    const QFont& font() const { return font_; }
    int line_height() const { return line_height_; }
    int ascent() const { return ascent_; }
    int text_width() const { return text_width_; }
    // Cells a row holds in a line drawn from glyphs, and how wide one is.
    int columns() const { return columns_; }
    qreal advance() const { return advance_; }
    const QRawFont& raw_font() const { return raw_font_; }
    // The font's glyph for a cell's code point, up to U+00FF.
    quint32 glyph(char32_t code_point) const { return cell_glyphs_[code_point]; }

    Cells cells(std::string_view line) const;
    // The byte where cell `cell` of a line drawn from glyphs starts (the line's end past its
    // last), and the cell that holds byte `offset`.
    static std::size_t byte_of_cell(std::string_view line, std::size_t cell, Cells cells);
    static std::size_t cell_of_byte(std::string_view line, std::size_t offset, Cells cells);
    // Counted, not laid out: exact for lines drawn from glyphs, an estimate for the rest.
    std::uint64_t rows_of(std::string_view line) const;

    // The pieces of `line` that reach into rows `from` to `to`, top down; `visit` may correct
    // the rows of the piece it is given.
    void for_each_piece(std::size_t line, std::uint64_t from, std::uint64_t to,
                        const std::function<void(const Piece&)>& visit);
    QTextLayout& layout_of(std::size_t line, const Piece& piece);
    // Line `line` changed (the open line grew): its layouts are made again when next needed.
    void forget(std::size_t line);

    // Lays out the lines within a page of `top` and corrects their estimated rows, moving `top`
    // so that the screen stays in place (or at the end). Gives the first row that moved
    // (`no_row` if none) and the new top. `on_top` follows each correction, as a scroll bar.
    struct Settled {
        std::uint64_t moved = no_row;
        std::uint64_t top = 0;
    };
    Settled settle(std::uint64_t top, std::uint64_t page, bool at_end,
                   const std::function<std::uint64_t(std::uint64_t top, bool at_end)>& on_top);

    // The byte offset of the character boundary nearest to `x` in row `row` (from the text's
    // left edge); rows before the first give 0, rows past the last the text's end.
    std::size_t offset_at(long long row, double x);
    // The row that shows byte `offset`, laying out its piece of the line if need be.
    std::uint64_t row_of_offset(std::size_t offset);
    // Where the character at byte `offset` is drawn, from the text's left edge and row 0: its
    // cell in a line drawn from glyphs, else the band of its line's first row.
    QRectF character_rect(std::size_t offset) const;

  private:
    struct Pieces {
        std::vector<std::size_t> starts;
        std::vector<std::uint64_t> rows;  // as estimated, then as laid out
    };
    std::unique_ptr<QTextLayout> make_layout(std::string_view line) const;

    ConsoleText& text_;
    QFont font_;
    QPaintDevice* device_ = nullptr;
    // Keyed by line and piece.
    std::map<std::pair<std::size_t, std::size_t>, std::unique_ptr<QTextLayout>> layouts_;
    // Of lines too long for one piece.
    std::unordered_map<std::size_t, Pieces> pieces_;
    int line_height_ = 1;
    int text_width_ = 1;
    int ascent_ = 0;
    int columns_ = 1;
    // Characters a row holds, as estimated for lines that go through a text layout.
    std::uint64_t estimated_columns_ = 1;
    bool fixed_pitch_ = false;
    QRawFont raw_font_;
    qreal advance_ = 0;
    // By code point up to U+00FF; `no_glyph` where the line goes through a text layout.
    static constexpr quint32 no_glyph = UINT32_MAX;
    std::array<quint32, 0x100> cell_glyphs_{};
};

}  // namespace vantrel
