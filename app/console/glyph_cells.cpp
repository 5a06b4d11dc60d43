/*
 * Makes and caches small opaque images of printable ASCII glyphs, one per character and
 * quarter-pixel phase, and copies them side by side into a row image. reset stores the font,
 * metrics and colours, and clears the caches only when one of them changed. cell draws a glyph
 * into a padded probe on first use and keeps the crop only when no ink falls outside the cell.
 * compose places each character at a multiple of the advance, picks the phase from the pixel
 * fraction, and copies the cell row by row, giving 0 as soon as one character has no cell.
 */
#include "glyph_cells.h"

#include <QGlyphRun>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace vantrel {
namespace {

// Room around a cell in which a glyph's ink is looked for.
constexpr int pad = 8;

}  // namespace

void GlyphCells::reset(const QRawFont& font, const Glyphs& glyphs, qreal advance, int ascent,
                       int height, QColor text, QColor background) {
    if (font == font_ && glyphs == glyphs_ && advance == advance_ && ascent == ascent_ &&
        height == height_ && text == text_ && background == background_) {
        return;
    }
    font_ = font;
    glyphs_ = glyphs;
    advance_ = advance;
    ascent_ = ascent;
    height_ = height;
    text_ = text;
    background_ = background;
    // The advance times four must be whole, so that every glyph position falls exactly on a phase:
    // 7.25 gives 29 and is usable, while 7.3 gives 29.2 and disables cells.
    usable_ = font.isValid() && advance > 0 && height > 0 &&
              std::floor(advance * phases) == advance * phases;
    states_.fill(State::unknown);
    cells_.fill(QImage());
}

const QImage* GlyphCells::cell(char character, int phase) {
    // Index example: 'A' (0x41) at phase 2 is 0x21 * 4 + 2 = 134; character must be printable and
    // phase between 0 and 3.
    const auto index = static_cast<std::size_t>((character - 0x20) * phases + phase);
    if (states_[index] == State::unknown) {
        const double offset = static_cast<double>(phase) / phases;
        // Example: advance 7.25 at phase 3 gives offset 0.75 and width floor(8.0) = 8, so the cell
        // ends where the next glyph's cell starts.
        const int width = static_cast<int>(std::floor(offset + advance_));
        // The padding gives ink that spills past the cell pixels to land on, where the scan below
        // can see it.
        QImage probe(width + 2 * pad, height_ + 2 * pad, QImage::Format_RGB32);
        probe.fill(background_);
        {
            QGlyphRun run;
            run.setRawFont(font_);
            run.setGlyphIndexes({glyphs_[static_cast<std::size_t>(character - 0x20)]});
            run.setPositions({QPointF(0, 0)});
            QPainter painter(&probe);
            painter.setPen(text_);
            painter.drawGlyphRun(QPointF(pad + offset, pad + ascent_), run);
        }
        const QRgb plain = background_.rgb();
        const QRect inside(pad, pad, width, height_);
        bool kept_inside = true;
        for (int y = 0; kept_inside && y < probe.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(probe.constScanLine(y));
            for (int x = 0; x < probe.width(); ++x) {
                if (line[x] != plain && !inside.contains(x, y)) {
                    kept_inside = false;
                    break;
                }
            }
        }
        if (kept_inside) cells_[index] = probe.copy(inside);
        // A refusal is cached as well, so a glyph that overflows is drawn only once per phase.
        states_[index] = kept_inside ? State::made : State::none;
    }
    return states_[index] == State::made ? &cells_[index] : nullptr;
}

int GlyphCells::compose(std::string_view characters, QImage& row) {
    if (!usable_ || characters.empty()) return 0;
    const auto width =
        static_cast<int>(std::floor(static_cast<double>(characters.size()) * advance_));
    // The row only grows: it is replaced when too narrow, of another height or of another format,
    // and pixels right of the returned width are left as they were.
    if (row.width() < width || row.height() != height_ || row.format() != QImage::Format_RGB32) {
        row = QImage(std::max(width, row.width()), height_, QImage::Format_RGB32);
    }
    uchar* const out = row.bits();
    const qsizetype out_stride = row.bytesPerLine();
    for (std::size_t k = 0; k < characters.size(); ++k) {
        const double x = static_cast<double>(k) * advance_;
        const int left = static_cast<int>(std::floor(x));
        const QImage* picture =
            cell(characters[k], static_cast<int>(std::lround((x - left) * phases)) % phases);
        if (picture == nullptr) return 0;
        const uchar* in = picture->constBits();
        const qsizetype in_stride = picture->bytesPerLine();
        // Whole cells are copied; since left plus cell width equals the next character's left (21
        // + 8 = 29 = floor(29.0)), cells tile the row without gaps or overlap.
        const auto bytes = static_cast<std::size_t>(picture->width()) * sizeof(QRgb);
        uchar* to = out + static_cast<qsizetype>(left) * static_cast<qsizetype>(sizeof(QRgb));
        for (int y = 0; y < height_; ++y, to += out_stride, in += in_stride) {
            std::memcpy(to, in, bytes);
        }
    }
    return width;
}

}  // namespace vantrel
