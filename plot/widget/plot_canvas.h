#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <chrono>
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
//
// A frame is built in a picture of its own, in slices of bounded time between events, and
// shown whole once built: with tens of thousands of series a frame takes longer than a user may
// wait for the window to answer. Until then the last whole frame is shown.
class PlotCanvas : public QWidget {
    Q_OBJECT
  public:
    // How long one slice of a frame runs, at least: a few items are built between looks at the
    // clock. The plot's tick and redraw take slices as long.
    static constexpr std::chrono::milliseconds default_slice_time{25};

    PlotCanvas(const CanvasItems& items, QWidget* parent);

    // The items have changed: build a frame of them afresh, dropping one in progress. Between
    // the slices of a frame the items must not change unless refresh() follows in the same
    // event.
    void refresh();
    // The items are being changed over several events: the frame shown is out of date, and no
    // frame is built until refresh().
    void items_changing();
    // A frame is in progress: part of it was built from the items as they are.
    bool building() const { return stage_ != Stage::idle; }
    // The frame shown is of the items as they are: none is due.
    bool is_current() const { return !stale_; }
    // The last whole frame, in device pixels, without the read-out.
    const QImage& frame() const { return shown_; }
    void set_slice_time(std::chrono::nanoseconds time) { slice_time_ = time; }

    // Draws `view` over the items from the next paint event on, until hidden.
    void show_read_out(ReadOutView view);
    void hide_read_out();
    const std::optional<ReadOutView>& read_out() const { return read_out_; }

  signals:
    // A frame of the items as they are now is built, and shown from the next paint event on.
    void frame_built();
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
    // Finding which items are seen goes from the top item down, drawing them from the bottom up.
    enum class Stage { idle, seeing, drawing };

    // Builds the next slice of the frame, starting one when none is in progress; true when the
    // frame is built and shown from now on.
    bool build_slice();
    void begin_frame();
    // Builds a slice, and asks for the next one or shows the frame.
    void go_on_building();
    QSize device_size() const;
    PixelRaster raster();

    // Finds whether item i can be seen, all the items above it looked at: an item all of whose
    // pixels lie under opaque pixels of items above it is left out of the frame, so that with
    // thousands of series only the ones in sight cost drawing and text pictures. Keeps the
    // traces of the curves seen, as far as `most_traced_runs` allows.
    void see(std::size_t i);
    // Draws item i, if seen, over the items below it.
    void draw_item(std::size_t i, QPainter& painter, const PixelRaster& raster);
    // Lays the curves piled up in the layer down on the frame, within the columns given.
    void composite(const PixelRaster& raster, int first_column, int last_column);
    // `item`'s points in device pixels.
    const std::vector<Point>& device_points(const CanvasItem& item, qreal ratio);

    const CanvasItems& items_;
    QImage shown_;  // the last whole frame
    QImage built_;  // the frame in progress
    QTimer slice_timer_;
    std::chrono::nanoseconds slice_time_ = default_slice_time;
    // The frame shown is out of date: another is to be built.
    bool stale_ = true;
    bool items_changing_ = false;
    Stage stage_ = Stage::idle;
    std::size_t next_ = 0;          // the item the stage goes on from
    std::size_t frame_items_ = 0;   // how many items the frame in progress was begun with
    bool background_laid_ = false;  // the frame's background went down with a composite
    qreal ratio_ = 1;               // device pixels to a pixel, for the frame in progress
    int curve_width_ = 1;           // in device pixels
    qreal text_top_ = 0;            // a text's top, from its anchor
    int most_tag_width_ = 0;        // how wide a series' name tag may be
    QSize frame_size_;              // in device pixels
    CurveLayer curves_;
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
