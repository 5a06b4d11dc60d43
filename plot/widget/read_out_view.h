#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <cstddef>
#include <vector>

#include "model/shown_history.h"

class QPainter;

namespace vantrel {

// The read-out as it is drawn over the canvas: the cursor through one history column, and each
// series' label and value beside it in the series' colour.
struct ReadOutView {
    struct Text {
        QString text;
        QColor colour;
        QPointF top_left;
    };

    std::size_t column = 0;
    double cursor_x = 0;
    QRectF box;
    std::vector<Text> texts;

    // All that painting the read-out on a canvas `canvas_height` high reaches.
    QRectF bounds(double canvas_height) const;
};

// The read-out of `shown` for the mouse at `mouse` over a canvas of `canvas`, in `font`: labels
// that would not fit are shortened, values never.
ReadOutView read_out_view(const ShownHistory& shown, QPointF mouse, QSizeF canvas,
                          const QFont& font);

void paint_read_out(QPainter& painter, const ReadOutView& view, const QFont& font,
                    double canvas_height);

}  // namespace vantrel
