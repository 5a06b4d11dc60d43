#pragma once

#include <QColor>
#include <QGlyphRun>
#include <QList>
#include <QPalette>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QTextLayout>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "text/console_text.h"
#include "text/text_search.h"
#include "view/console_layout.h"

class QPainter;

namespace vantrel {

// Paints the console's rows as its layout wraps them: the text, the selection over it and the
// marked matches under that, each confined to its own rows.
class ConsolePainter {
  public:
    // Where the rows stand on the device: row `top_row` begins `margin` pixels from its top, and
    // the text `margin` pixels from its left, past a gutter `gutter` pixels wide (none: no
    // gutter) that shows each line's arrival time at its first row; `ratio` device pixels make a
    // pixel.
    struct Place {
        int margin = 0;
        std::uint64_t top_row = 0;
        int width = 0;
        double ratio = 1;
        int gutter = 0;
    };
    // The selection and the marks, as byte ranges of the text; the marks in order. Sent lines
    // are drawn in `sent`, the gutter's times in `time`.
    struct Highlights {
        std::pair<std::size_t, std::size_t> selection;
        const std::vector<TextMatch>& marks;
        const QPalette& palette;
        QColor mark;
        QColor sent;
        QColor time;
    };

    ConsolePainter(const ConsoleText& text, ConsoleLayout& layout);

    // Draws every row that reaches into `area`; the background is the caller's.
    void paint(QPainter& painter, const QRect& area, const Place& place,
               const Highlights& highlights);

  private:
    double row_y(const Place& place, std::uint64_t row) const;
    // The pixel rows of a row whose top is at `top`, in whole device pixels.
    QRectF row_band(const Place& place, double top) const;
    void draw_glyphs(QPainter& painter, std::size_t line, const QRect& area, const Place& place,
                     const Highlights& highlights, const QColor& text_colour);
    void draw_time(QPainter& painter, std::size_t line, const QRect& area, const Place& place,
                   const QColor& colour);
    void draw_glyph_run(QPainter& painter, QPointF origin, std::string_view characters,
                        const QColor& colour);
    // Rows of a piece of a line laid out by a text layout, each clipped to its own band.
    void draw_rows(QPainter& painter, const QTextLayout& layout, std::uint64_t first_row,
                   const QRect& area, const Place& place,
                   const QList<QTextLayout::FormatRange>& selections);

    const ConsoleText& text_;
    ConsoleLayout& layout_;
    QGlyphRun glyph_run_;
};

}  // namespace vantrel
