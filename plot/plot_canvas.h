#pragma once

#include <QImage>
#include <QWidget>
#include <vector>

#include "canvas_items.h"
#include "curve_layer.h"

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

  signals:
    void resized(int width, int height);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void render();

    const CanvasItems& items_;
    QImage image_;
    CurveLayer curves_;
    bool stale_ = true;
    std::vector<Point> scaled_points_;  // a curve in device pixels, on high-density screens
};

}  // namespace vantrel
