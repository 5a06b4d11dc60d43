#pragma once

#include <QColor>
#include <QImage>
#include <QRawFont>
#include <array>
#include <string_view>
#include <vector>

namespace vantrel {

// Printable ASCII in a fixed-pitch font, each glyph drawn once per sub-pixel phase onto the
// background as a small opaque picture (its cell), so that a row of text is a row of copies
// instead of a blend of every glyph. A glyph whose ink reaches out of its cell at a phase gets
// no cell there, so cells never meet: a row of them is what Qt draws. Rows with such a glyph
// are left to Qt.
class GlyphCells {
  public:
    static constexpr int printable = 0x7F - 0x20;
    using Glyphs = std::array<quint32, printable>;

    // Glyphs `advance` pixels apart, in rows `height` high with the baseline `ascent` below the
    // top, `text` on `background`. Cells are made as they are first needed; this keeps those
    // already made when nothing changed. Without cells when the advance is no whole number of
    // quarter pixels (the phases Qt positions glyphs at).
    void reset(const QRawFont& font, const Glyphs& glyphs, qreal advance, int ascent, int height,
               QColor text, QColor background);

    // Puts the cells of `characters` (printable ASCII), the first at a whole pixel, side by
    // side into `row`, from its left edge; returns how many pixels wide they are, 0 when one of
    // them has no cell.
    int compose(std::string_view characters, QImage& row);

  private:
    static constexpr int phases = 4;
    enum class State : unsigned char { unknown, made, none };

    const QImage* cell(char character, int phase);

    QRawFont font_;
    Glyphs glyphs_{};
    qreal advance_ = 0;
    int ascent_ = 0;
    int height_ = 0;
    QColor text_;
    QColor background_;
    bool usable_ = false;
    std::array<State, printable * phases> states_{};
    std::array<QImage, printable * phases> cells_;
};

}  // namespace vantrel
