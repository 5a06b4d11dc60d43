#pragma once

#include <QBackingStore>
#include <QImage>
#include <QWidget>
#include <QtGlobal>

namespace vantrel::testing {

// `widget` as its window shows it, in device pixels: the window's backing store, which only
// the paints since the last whole repaint have changed. (The offscreen platform's grabWindow
// cuts a scaled window down to its size in device-independent pixels.)
inline QImage on_screen(QWidget& widget) {
    QWidget* window = widget.window();
    QPaintDevice* device = window->backingStore()->paintDevice();
    if (device->devType() != QInternal::Image) qFatal("the backing store is no image");
    const auto* store = static_cast<const QImage*>(device);
    const qreal ratio = store->devicePixelRatio();
    const QRectF area(QPointF(widget.mapTo(window, QPoint(0, 0))) * ratio,
                      QSizeF(widget.size()) * ratio);
    QImage part = store->copy(area.toRect()).convertToFormat(QImage::Format_RGB32);
    part.setDevicePixelRatio(ratio);
    return part;
}

}  // namespace vantrel::testing
