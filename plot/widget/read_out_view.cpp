/*
 * Turns the mouse position into a read-out: the history column under it, a cursor x kept inside
 * the canvas, and one text per line with its label shortened to the grid's width. The pixel widths
 * of those texts go to lay_out_read_out, which places the box and each text. paint_read_out draws
 * the one-pixel cursor, then the box and texts when there are any. bounds() gives the area a
 * repaint must cover.
 */
#include "widget/read_out_view.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "model/read_out.h"
#include "model/read_out_layout.h"

namespace vantrel {
namespace {

// The zero line's grey, and the canvas's "gray12" a little see-through, so that the curves
// under the box still show faintly.
const QColor cursor_colour(0xaa, 0xaa, 0xaa);
// An alpha of 225 out of 255 lets the curves show faintly through the box.
const QColor box_colour(31, 31, 31, 225);
const QColor box_border(0x45, 0x45, 0x45);

QString line_text(const ReadOutLine& line, const QFontMetricsF& metrics, double room) {
    const QString value = ": " + QString::fromStdString(line.value);
    const QString label =
        metrics.elidedText(QString::fromStdString(line.label), Qt::ElideRight,
                           std::max(0.0, room - metrics.horizontalAdvance(value)));
    return label + value;
}

}  // namespace

QRectF ReadOutView::bounds(double canvas_height) const {
    // The cursor's pixel column joined to the box, grown by a pixel on every side.
    return box.united(QRectF(std::floor(cursor_x), 0, 1, canvas_height)).adjusted(-1, -1, 1, 1);
}

ReadOutView read_out_view(const ShownHistory& shown, QPointF mouse, QSizeF canvas,
                          const QFont& font) {
    ReadOutView view;
    const std::size_t n = shown.historylen();
    if (n < 2) {
        // Fewer than two samples give a view with no texts and cursor_x 0.
        return view;
    }
    view.column = read_out_column(mouse.x(), shown.w, n);
    // Within the canvas, also after it has shrunk since the curves were laid out.
    view.cursor_x =
        std::clamp(read_out_x(view.column, shown.w, n), 0.0, std::max(0.0, canvas.width() - 1));
    const std::vector<ReadOutLine> lines = read_out_lines(shown, view.column);
    const QFontMetricsF metrics(font);
    // Rounded up, so each line steps down by whole pixels.
    const double line_height = std::ceil(metrics.lineSpacing());
    const ReadOutGrid grid =
        read_out_grid(lines.size(), line_height, canvas.width(), canvas.height());
    std::vector<double> widths;
    for (const ReadOutLine& line : lines) {
        view.texts.push_back({line_text(line, metrics, grid.max_text_width),
                              QColor::fromString(line.colour), QPointF()});
        widths.push_back(std::ceil(metrics.horizontalAdvance(view.texts.back().text)));
    }
    const ReadOutLayout layout = lay_out_read_out(grid, widths, line_height, view.cursor_x,
                                                  mouse.y(), canvas.width(), canvas.height());
    view.box = QRectF(layout.left, layout.top, layout.width, layout.height);
    for (std::size_t i = 0; i < view.texts.size(); ++i) {
        view.texts[i].top_left = QPointF(layout.text_at[i].x, layout.text_at[i].y);
    }
    return view;
}

void paint_read_out(QPainter& painter, const ReadOutView& view, const QFont& font,
                    double canvas_height) {
    // save() and restore() give the caller back its pen, brush and font.
    painter.save();
    painter.fillRect(QRectF(std::floor(view.cursor_x), 0, 1, canvas_height), cursor_colour);
    if (!view.texts.empty()) {
        painter.setPen(QPen(box_border, 1));
        painter.setBrush(box_colour);
        // Inset by half a pixel, so the 1-pixel border lands on whole pixels inside the box.
        painter.drawRect(view.box.adjusted(0.5, 0.5, -0.5, -0.5));
        painter.setFont(font);
        const double ascent = QFontMetricsF(font).ascent();
        for (const ReadOutView::Text& text : view.texts) {
            painter.setPen(text.colour);
            // drawText takes a baseline, so the ascent moves the top-left corner down to it.
            painter.drawText(text.top_left + QPointF(0, ascent), text.text);
        }
    }
    painter.restore();
}

}  // namespace vantrel
