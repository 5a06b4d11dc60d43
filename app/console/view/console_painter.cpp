/*
 * Paints the console rows that fall within a repainted area. For each line that reaches the area
 * it draws the arrival time in the gutter, then draws the line's text in one of two ways. Lines
 * that `ConsoleLayout::cells` accepts are drawn as runs of glyph cells. Other lines are drawn
 * piece by piece through their text layouts. Search marks and the selection are painted as
 * backgrounds under the text in both cases. `ConsoleLayout` decides how each line is drawn and
 * supplies its pieces and layouts, laying a piece out on first use. The shared `glyph_run_` gets
 * its raw font in `paint` before any `draw_glyph_run` call reuses it.
 */
#include "view/console_painter.h"

#include <QPainter>
#include <QString>
#include <algorithm>
#include <cmath>

#include "text/clock_time.h"
#include "utf8/utf8.h"

namespace vantrel {

using utf8::utf16_length;

ConsolePainter::ConsolePainter(const ConsoleText& text, ConsoleLayout& layout)
    : text_(text), layout_(layout) {}

// Rows above `top_row` give a y above the margin. For example, margin 4, line height 16, `top_row`
// 100 and row 102 give 4 + 2 × 16 = 36.
double ConsolePainter::row_y(const Place& place, std::uint64_t row) const {
    const auto top = static_cast<double>(place.top_row);
    return place.margin + (static_cast<double>(row) - top) * layout_.line_height();
}

// Rounds the top and bottom in device pixels, so that neighbouring bands share an edge with no gap
// or overlap. For example, ratio 1.25, top 10 and line height 16 give device 13 and 33, so the
// band starts at 10.4 and is 16 tall.
QRectF ConsolePainter::row_band(const Place& place, double top) const {
    const double device_top = std::round(top * place.ratio);
    const double device_bottom = std::round((top + layout_.line_height()) * place.ratio);
    return QRectF(0, device_top / place.ratio, place.width,
                  (device_bottom - device_top) / place.ratio);
}

void ConsolePainter::paint(QPainter& painter, const QRect& area, const Place& place,
                           const Highlights& highlights) {
    glyph_run_.setRawFont(layout_.raw_font());
    const int line_height = layout_.line_height();
    // A y above the margin clamps to `top_row`. With margin 4 and line height 16, y 40 gives (40 −
    // 4) / 16 = 2, that is `top_row` + 2.
    const auto row_below = [&](int y) {
        return place.top_row +
               static_cast<std::uint64_t>(std::max(0, (y - place.margin) / line_height));
    };
    const std::uint64_t first_row = row_below(area.top());
    const std::uint64_t last_row = row_below(area.bottom());
    // Named copies, as a lambda below uses them.
    const std::size_t selection_begin = highlights.selection.first;
    const std::size_t selection_end = highlights.selection.second;
    const std::vector<TextMatch>& marks = highlights.marks;
    const QColor text_colour = highlights.palette.text().color();
    // Until a line is sent, every line is the device's.
    const bool any_sent = text_.any_sent();
    // Starts at the line holding the first reached row and stops at the first line that begins
    // below the last.
    for (std::size_t i = text_.line_at_row(first_row);
         i < text_.line_count() && text_.first_row(i) <= last_row; ++i) {
        const std::string_view line = text_.line(i);
        if (place.gutter > 0) draw_time(painter, i, area, place, highlights.time);
        // The sent colour is used only once some line has been sent.
        const QColor& colour = any_sent && text_.origin(i).sent ? highlights.sent : text_colour;
        // Lines drawn from glyphs need neither pieces nor text layouts.
        if (layout_.cells(line) != ConsoleLayout::Cells::laid_out) {
            draw_glyphs(painter, i, area, place, highlights, colour);
            continue;
        }
        painter.setPen(colour);
        const std::size_t start = text_.line_start(i);
        // Only the pieces reaching the repainted rows are visited, and `layout_of` lays each out
        // on first use.
        layout_.for_each_piece(i, first_row, last_row, [&](const ConsoleLayout::Piece& piece) {
            const std::string_view text = line.substr(piece.begin, piece.end - piece.begin);
            QList<QTextLayout::FormatRange> selections;
            // The marks first, so that the selection is drawn over them. Their UTF-16 offsets
            // are counted on from one to the next, once through the piece.
            const std::size_t piece_start = start + piece.begin;
            std::size_t counted = 0;
            int units = 0;
            // Each call must pass an offset at or past the previous one, since it adds only the
            // UTF-16 length of the bytes between the two.
            const auto units_at = [&](std::size_t offset) {
                units += static_cast<int>(utf16_length(text.substr(counted, offset - counted)));
                counted = offset;
                return units;
            };
            // The search relies on `marks` being ordered so that those ending at or before the
            // piece come first. The loop stops at the first mark that begins at or past the
            // piece's end.
            for (auto mark =
                     std::partition_point(marks.begin(), marks.end(),
                                          [&](const TextMatch& m) { return m.end <= piece_start; });
                 mark != marks.end() && mark->begin < start + piece.end; ++mark) {
                QTextLayout::FormatRange range;
                // The mark is clipped to the piece, and its byte offsets become UTF-16 units
                // within the piece, as `QTextLayout` counts them.
                range.start = units_at(std::max(mark->begin, piece_start) - piece_start);
                range.length =
                    units_at(std::min(mark->end, start + piece.end) - piece_start) - range.start;
                range.format.setBackground(highlights.mark);
                selections << range;
            }
            // The selection is clipped to the piece; it is empty when it lies wholly outside it.
            const std::size_t begin = std::max(selection_begin, start + piece.begin);
            const std::size_t end = std::min(selection_end, start + piece.end);
            if (begin < end) {
                const std::size_t from = begin - start - piece.begin;
                QTextLayout::FormatRange range;
                range.start = static_cast<int>(utf16_length(text.substr(0, from)));
                range.length = static_cast<int>(utf16_length(text.substr(from, end - begin)));
                range.format.setBackground(highlights.palette.highlight());
                range.format.setForeground(highlights.palette.highlightedText());
                selections << range;
            }
            draw_rows(painter, layout_.layout_of(i, piece), piece.first_row, area, place,
                      selections);
        });
    }
}

void ConsolePainter::draw_time(QPainter& painter, std::size_t line, const QRect& area,
                               const Place& place, const QColor& colour) {
    // The open last line has not arrived yet; a wrapped line shows its time once, at its top.
    if (line + 1 == text_.line_count()) return;
    // Skips the time when its row's band misses the repainted area.
    const double top = row_y(place, text_.first_row(line));
    if (top > area.bottom() || top + layout_.line_height() < area.top()) return;
    painter.setPen(colour);
    painter.setFont(layout_.font());
    // The baseline sits at the font's ascent below the row's top, where the glyph rows draw
    // theirs.
    painter.drawText(QPointF(place.margin, top + layout_.ascent()),
                     QString::fromStdString(clock_time(text_.origin(line).arrived_ms)));
}

void ConsolePainter::draw_glyphs(QPainter& painter, std::size_t line, const QRect& area,
                                 const Place& place, const Highlights& highlights,
                                 const QColor& text_colour) {
    const std::string_view text = text_.line(line);
    const ConsoleLayout::Cells cells = layout_.cells(text);
    const std::size_t start = text_.line_start(line);
    const auto columns = static_cast<std::size_t>(layout_.columns());
    const int line_height = layout_.line_height();
    const double advance = layout_.advance();
    const double top = row_y(place, text_.first_row(line));
    // Only the rows within the repainted area, however long the line.
    // An area above the line's top (the top margin alone) reaches none of its rows.
    const std::uint64_t rows = text_.rows(line);
    // Row indices within the line that the area's top and bottom fall in. `floor` keeps an area
    // above the line negative. For example, line top 100, line height 16 and area 90 to 140 give
    // −1 and 2, which clamp to row 0 and `min(2, rows − 1)`.
    const double first_reached = std::floor((area.top() - top) / line_height);
    const double last_reached = std::floor((area.bottom() - top) / line_height);
    if (rows == 0 || last_reached < 0 || first_reached >= static_cast<double>(rows)) return;
    const auto first = static_cast<std::uint64_t>(std::max(first_reached, 0.0));
    const auto last =
        static_cast<std::uint64_t>(std::min(last_reached, static_cast<double>(rows) - 1));
    const auto [selection_begin, selection_end] = highlights.selection;
    for (std::uint64_t row = first; row <= last; ++row) {
        // A row whose first cell lies past the line's bytes ends the loop.
        const std::size_t from = ConsoleLayout::byte_of_cell(text, row * columns, cells);
        if (from >= text.size()) break;
        const std::string_view rest = text.substr(from);
        // `byte_of_cell` on `rest` clamps to its length, so the last row takes only what remains.
        // For example, with bytes and 80 columns, row 2 holds bytes 160 to 239.
        const std::string_view characters =
            rest.substr(0, ConsoleLayout::byte_of_cell(rest, columns, cells));
        const double row_top = top + static_cast<double>(row) * line_height;
        const double left = place.margin + place.gutter;
        const QPointF origin(left, row_top + layout_.ascent());
        const QRectF band = row_band(place, row_top);
        // The selected part of the row, in bytes and in cells from the row's start.
        const std::size_t begin =
            std::clamp(selection_begin, start + from, start + from + characters.size()) -
            (start + from);
        const std::size_t end =
            std::clamp(selection_end, start + from, start + from + characters.size()) -
            (start + from);
        // Turns a byte within the row into an x by counting cells before it, so a two-byte Latin-1
        // character moves x by one advance.
        const auto cell_x = [&](std::size_t within) {
            return static_cast<double>(ConsoleLayout::cell_of_byte(characters, within, cells)) *
                   advance;
        };
        const double begin_x = cell_x(begin);
        const double end_x = cell_x(end);
        const std::size_t row_start = start + from;
        const std::size_t row_end = row_start + characters.size();
        for (auto mark =
                 std::partition_point(highlights.marks.begin(), highlights.marks.end(),
                                      [&](const TextMatch& m) { return m.end <= row_start; });
             mark != highlights.marks.end() && mark->begin < row_end; ++mark) {
            // Each mark is clamped to the row, so a mark spanning rows fills only its share of
            // each band.
            const double mark_x = cell_x(std::clamp(mark->begin, row_start, row_end) - row_start);
            const double mark_end_x = cell_x(std::clamp(mark->end, row_start, row_end) - row_start);
            painter.fillRect(QRectF(left + mark_x, band.top(), mark_end_x - mark_x, band.height()),
                             highlights.mark);
        }
        if (begin < end) {
            painter.fillRect(QRectF(left + begin_x, band.top(), end_x - begin_x, band.height()),
                             highlights.palette.highlight());
        }
        // Three runs — before, within and after the selection — each start at their own cell's x,
        // so the selected part takes the highlighted text colour.
        draw_glyph_run(painter, origin, characters.substr(0, begin), text_colour);
        draw_glyph_run(painter, origin + QPointF(begin_x, 0), characters.substr(begin, end - begin),
                       highlights.palette.highlightedText().color());
        draw_glyph_run(painter, origin + QPointF(end_x, 0), characters.substr(end), text_colour);
    }
}

void ConsolePainter::draw_rows(QPainter& painter, const QTextLayout& layout,
                               std::uint64_t first_row, const QRect& area, const Place& place,
                               const QList<QTextLayout::FormatRange>& selections) {
    // A laid-out row's selection is as tall as its text, which may be a pixel or two taller
    // than the line height: each row is drawn clipped to its own band, with the ranges that
    // fall in it, so that no highlight reaches into the rows next to it.
    const int line_height = layout_.line_height();
    const QPointF origin(place.margin + place.gutter, row_y(place, first_row));
    // Row indices within this layout that the area reaches, clamped to its line count.
    const double first_reached = std::floor((area.top() - origin.y()) / line_height);
    const double last_reached = std::floor((area.bottom() - origin.y()) / line_height);
    const int first = static_cast<int>(std::max(first_reached, 0.0));
    const int last =
        static_cast<int>(std::min(last_reached, static_cast<double>(layout.lineCount()) - 1));
    // Each row keeps only the parts of the ranges that fall within its own span of UTF-16 units.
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
        const QRectF band = row_band(place, origin.y() + static_cast<double>(k) * line_height);
        // Saving and restoring keeps the band's clip from narrowing later drawing.
        painter.save();
        painter.setClipRect(band, Qt::IntersectClip);
        layout.draw(&painter, origin, in_row, band);
        painter.restore();
    }
}

void ConsolePainter::draw_glyph_run(QPainter& painter, QPointF origin, std::string_view characters,
                                    const QColor& colour) {
    if (characters.empty()) return;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(static_cast<qsizetype>(characters.size()));
    positions.reserve(static_cast<qsizetype>(characters.size()));
    // One cell a code point; the carriage return that ends a line draws nothing.
    const double advance = layout_.advance();
    double x = 0;
    // `x` grows once per code point: the two-byte case steps `at` an extra time but `x` only once.
    for (std::size_t at = 0; at < characters.size(); ++at, x += advance) {
        auto code_point = static_cast<unsigned char>(characters[at]);
        if (code_point == '\r') continue;
        // Rebuilds U+0080 to U+00FF from its two UTF-8 bytes. For example, C3 A9 gives (0x03 << 6)
        // | 0x29 = 0xE9.
        if (code_point >= 0x80) {
            // A selection's end always falls between characters; a cut one draws nothing.
            if ((code_point != 0xC2 && code_point != 0xC3) || at + 1 == characters.size()) continue;
            code_point = static_cast<unsigned char>(((code_point & 0x1Fu) << 6) |
                                                    (characters[at + 1] & 0x3Fu));
            ++at;
        }
        // Reads the glyph from `ConsoleLayout`'s table by code point.
        glyphs.push_back(layout_.glyph(code_point));
        positions.push_back(QPointF(x, 0));
    }
    if (glyphs.empty()) return;
    // The same `QGlyphRun` is refilled for every run; its raw font was set at the start of
    // `paint`.
    glyph_run_.setGlyphIndexes(glyphs);
    glyph_run_.setPositions(positions);
    painter.setPen(colour);
    painter.drawGlyphRun(origin, glyph_run_);
}

}  // namespace vantrel
