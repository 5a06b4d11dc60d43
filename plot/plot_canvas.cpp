/*
 * A widget that draws the canvas items into an off-screen image sized in device pixels, then
 * copies that image to the screen on each paint. refresh marks the image stale, and paintEvent
 * rebuilds it when it is stale or when the device size has changed. Items are taken in the order
 * stacked() gives: curves collect in the curve layer, while lines and text are painted after the
 * layer is composited into the columns they cover.
 */
#include "plot_canvas.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

namespace vantrel {
namespace {

// X11's "gray12".
const QColor gray12(31, 31, 31);

QColor colour_of(const CanvasItem& item) {
    return QColor::fromString(item.colour);
}

// The pixel column of x, kept within int for any x.
int column_of(double x) {
    // Flooring before clamping keeps a huge x from overflowing the int cast: 3.7 gives 3, -0.2
    // gives -1, and 1e300 gives 1000000.
    return static_cast<int>(std::clamp(std::floor(x), -1e6, 1e6));
}

}  // namespace

PlotCanvas::PlotCanvas(const CanvasItems& items, QWidget* parent) : QWidget(parent), items_(items) {
    // The image covers the whole widget on every paint, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PlotCanvas::refresh() {
    stale_ = true;
    update();
}

void PlotCanvas::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    // The device size is the logical size times the pixel ratio, so a 400 by 300 widget at ratio
    // 1.5 gets a 600 by 450 image.
    const QSize device_size = (QSizeF(size()) * ratio).toSize();
    if (image_.size() != device_size) {
        image_ = QImage(device_size, QImage::Format_RGB32);
        image_.setDevicePixelRatio(ratio);
        curves_.reset(image_.width(), image_.height());
        stale_ = true;
    }
    if (stale_) {
        render();
        stale_ = false;
    }
    QPainter(this).drawImage(QPointF(0, 0), image_);
}

void PlotCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    emit resized(event->size().width(), event->size().height());
}

void PlotCanvas::render() {
    image_.fill(gray12);
    const qreal ratio = image_.devicePixelRatio();
    // Taken before the painter starts, so that the painter and the curve layer share one buffer.
    const PixelRaster raster{reinterpret_cast<std::uint32_t*>(image_.bits()),
                             static_cast<int>(image_.bytesPerLine() / 4), image_.width(),
                             image_.height()};
    // Curves are two logical pixels wide, counted in device pixels and at least one: ratio 1 gives
    // 2, and ratio 1.25 rounds 2.5 to 3.
    const int curve_width = std::max(1, static_cast<int>(std::lround(2 * ratio)));

    QPainter painter(&image_);
    painter.setFont(font());
    const QFontMetricsF metrics(font());
    const qreal text_middle = (metrics.ascent() - metrics.descent()) / 2;
    for (const auto& [id, item] : items_.stacked()) {
        if (item.points.empty()) {
            continue;
        }
        // Curves pile up in the layer. An item of another kind first has them composited in the
        // columns it paints, so that it goes over them and later curves go over it.
        const QPointF first(item.points.front().x, item.points.front().y);
        switch (item.kind) {
            case CanvasItem::Kind::line:
                curves_.composite_into(
                    raster, column_of(std::min(first.x(), item.points.back().x) * ratio) - 1,
                    column_of(std::max(first.x(), item.points.back().x) * ratio) + 1);
                painter.setPen(QPen(colour_of(item), 1));
                painter.drawLine(first, QPointF(item.points.back().x, item.points.back().y));
                break;
            case CanvasItem::Kind::text: {
                const QString text = QString::fromStdString(item.text);
                const qreal advance = metrics.horizontalAdvance(text);
                const qreal left =
                    item.anchor == CanvasItem::Anchor::west ? first.x() : first.x() - advance;
                curves_.composite_into(raster, column_of(left * ratio) - 2,
                                       column_of((left + advance) * ratio) + 2);
                painter.setPen(colour_of(item));
                painter.drawText(QPointF(left, first.y() + text_middle), text);
                break;
            }
            case CanvasItem::Kind::curve: {
                const std::vector<Point>* points = &item.points;
                // The curve layer draws on raw image pixels rather than through the painter, so at
                // any ratio other than 1 the points are scaled into a reused buffer.
                if (ratio != 1) {
                    scaled_points_.clear();
                    for (const Point& p : item.points) {
                        scaled_points_.push_back({p.x * ratio, p.y * ratio});
                    }
                    points = &scaled_points_;
                }
                curves_.add(*points, colour_of(item).rgb(), curve_width);
                break;
            }
        }
    }
    // Curves that come after the last line or text item reach the image only here.
    curves_.composite_into(raster);
}

}  // namespace vantrel
