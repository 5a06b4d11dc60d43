#pragma once

#include <QImage>
#include <QWidget>
#include <optional>
#include <vector>

#include "model/canvas_items.h"
#include "render/covered_curve.h"
#include "render/covered_pixels.h"
#include "render/curve_layer.h"
#include "widget/read_out_view.h"
#include "widget/text_pictures.h"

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
    // The wheel turned over row `row`: `factor` below 1 zooms in.
    void zoom_requested(double row, double factor);
    // A drag with the left button moved the pointer `rows` rows down (up when negative).
    void pan_requested(double rows);
    // A double click.
    void auto_range_requested();

  protected:
    void changeEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // Paints the items over every pixel of `raster`, the pixels `painter` paints on, `ratio`
    // device pixels to a pixel.
    void render(QPainter& painter, const PixelRaster& raster, qreal ratio);

    // Finds which items can be seen, from the top one down: an item all of whose pixels lie under
    // opaque pixels of items above it is left out of the frame, so that with thousands of
    // series only the ones in sight cost drawing and text pictures. Keeps the traces of the
    // curves seen, as far as `most_traced_runs` allows.
    void find_seen(qreal ratio, int curve_width, qreal text_top, int most_tag_width,
                   int raster_width, int raster_height);
    // `item`'s points in device pixels.
    const std::vector<Point>& device_points(const CanvasItem& item, qreal ratio);

    const CanvasItems& items_;
    QImage image_;  // the frame, where it cannot be drawn in place
    CurveLayer curves_;
    QSize curves_size_;
    bool stale_ = true;
    TextPictures texts_;
    std::vector<Point> scaled_points_;  // a curve in device pixels, on high-density screens
    CoveredPixels covered_;
    std::vector<char> seen_;                    // per stacked item
    std::vector<ColumnRun> traced_;             // the traces of seen curves, a raster's width each
    std::vector<std::size_t> trace_of_;         // per stacked item: where its trace starts, or none
    std::vector<ColumnSpan> trace_columns_;     // per stacked item: the columns of its trace
    std::vector<ColumnRun> trace_scratch_;      // a trace not kept
    std::vector<TextPictures::Text*> text_of_;  // per stacked item: its text, when laid out
    std::uint64_t text_generation_ = 0;         // of the texts in text_of_
    CoveredCurve covered_curve_;                // whether a curve is hidden, without all its trace
    std::optional<ReadOutView> read_out_;
    std::optional<double> drag_row_;  // where a drag with the left button last was
};

}  // namespace vantrel
