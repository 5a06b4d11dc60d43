#pragma once

#include <QImage>
#include <QWidget>
#include <optional>
#include <vector>

#include "canvas_items.h"
#include "curve_layer.h"
#include "read_out_view.h"
#include "text_pictures.h"

namespace vantrel {

// The plot area: paints a CanvasItems list on the "gray12" background, bottom item first.
// Curves are drawn by a CurveLayer, since Qt's wide-pen stroker costs tens of milliseconds for a
// few thousand points; grid lines and texts by QPainter, in stacking order with them.
class PlotCanvas : public QWidget {
    Q_OBJECT
  public:
    PlotCanvas(const CanvasItems& items, QWidget* parent);

    // The items have changed: paint them again at the next paint event.
    void refresh();

    // Draws `view` over the items from the next paint event on, until hidden.
    void show_read_out(ReadOutView view);
    void hide_read_out();
    const std::optional<ReadOutView>& read_out() const { return read_out_; }

  signals:
    void resized(int width, int height);
    // The mouse moved over the canvas, or left it; moves only while mouse tracking is on.
    void pointer_moved(QPointF at);
    void pointer_left();

  protected:
    void changeEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // Paints the items over every pixel of `raster`, the pixels `painter` paints on, `ratio`
    // device pixels to a pixel.
    void render(QPainter& painter, const PixelRaster& raster, qreal ratio);

    const CanvasItems& items_;
    QImage image_;  // the frame, where it cannot be drawn in place
    CurveLayer curves_;
    QSize curves_size_;
    bool stale_ = true;
    TextPictures texts_;
    std::vector<Point> scaled_points_;  // a curve in device pixels, on high-density screens
    std::optional<ReadOutView> read_out_;
};

}  // namespace vantrel
