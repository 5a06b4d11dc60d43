#pragma once

#include <QElapsedTimer>
#include <QFrame>
#include <QTimer>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "handover/plot_inbox.h"
#include "handover/record_queue.h"
#include "model/plot_model.h"
#include "model/shown_history.h"

class QGroupBox;
class QLineEdit;

namespace vantrel {

class EveryRecord;
class FormatChoice;
class PlotCanvas;
class RangeBar;
class SeriesPanelList;

// The live plot: a canvas of moving curves, one per label of the latest message, and the
// "Scale" side panel with a scale entry per series and the history entry. It ticks every 33 ms
// on the GUI thread, taking one sample of whatever message it was last given, or, with "Every
// record" ticked, a sample of each record its queue brought since the last tick.
//
// The user's view, kept while the window is open: the wheel zooms the value range around the
// pointer, a drag pans it, a double click gives it back to the data; Control+R opens the range
// bar with "Fixed range" and "Auto range"; a click on a series' label hides or shows it; the
// "Format:" choice says how each record is read.
class Plot : public QFrame {
    Q_OBJECT
  public:
    // Titles `parent_window` "Vantrel Plotter", sizes it 800 x 400, lays itself into it (as the
    // central widget of a QMainWindow) and runs its first tick.
    explicit Plot(QWidget* parent_window);

    // Safe from any thread: they forward to inbox().
    void set(std::string message);
    void pause();
    // What a feeding thread holds instead of the widget: it stays valid after the plot is gone.
    std::shared_ptr<PlotInbox> inbox() const { return inbox_; }
    // Where every record goes while "Every record" is ticked; like the inbox, it outlives the
    // plot.
    std::shared_ptr<RecordQueue> records() const;
    void set_every_record(bool on);

    // The plot tick, at once: parses the pending message, brings series and panels in line,
    // takes one sample, asks for a redraw when the event loop is next free and re-arms itself
    // for 33 ms.
    void plotloop();
    // The redraw, at once: follows the range and places the curves (nothing while paused).
    void draw();
    // What the curves show: the copy while held, the history otherwise.
    ShownHistory shown_history() const;

    const PlotModel& model() const { return model_; }

    // How long a slice of the timer's tick, of the queued redraw and of a frame runs at least:
    // the window answers between slices.
    void set_slice_time(std::chrono::nanoseconds time);
    // How records are read from the next tick on, also shown by the "Format:" choice.
    void set_format(PlotFormat format);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void setup_graphics(QWidget* parent_window);
    // The timer's tick: the histories of many new series are made in slices between events
    // before the sample is taken.
    void tick_in_slices();
    void go_on_ticking();
    // What a tick does once it has taken its sample.
    void took(const TickResult& result);
    void request_draw();
    // The redraw asked for: it waits while the canvas builds a frame of the items as they are
    // and while a tick makes histories, and places the curves in slices between events.
    void draw_when_built();
    void go_on_drawing();
    // A draw has placed every curve.
    void drawn(bool changed);
    // A change shown at once places every curve: the draw in progress has nothing left to do.
    void drop_draw();
    void on_resize(int width, int height);
    void set_history(const QLineEdit* entry);
    void rescale();
    void hold(bool paused);
    void follow_pointer(QPointF at);
    void zoom(double row, double factor);
    void pan(double rows);
    void fix_range();
    void auto_range();
    void toggle_hidden(SeriesId id);
    // A change of range or of a series' visibility, shown at once, also while paused.
    void show_view_change();

    std::shared_ptr<PlotInbox> inbox_ = std::make_shared<PlotInbox>();
    PlotModel model_;
    QTimer tick_timer_;
    bool draw_requested_ = false;
    bool draw_waiting_ = false;      // for the frame in progress to be built
    PlotModel::DrawStep draw_step_;  // of the draw in progress, done when there is none
    bool tick_waiting_ = false;      // for the draw in progress to place every curve
    bool ticking_ = false;           // a tick's histories are being made
    std::chrono::nanoseconds slice_time_;
    // The last tick found the plot paused: drawing stops until a tick finds it running again.
    bool held_ = false;
    // What the curves show while held; empty when it could not be copied.
    std::unique_ptr<ShownHistory> shown_;
    PlotCanvas* canvas_ = nullptr;
    QGroupBox* side_frame_ = nullptr;
    int side_frame_width_ = 0;  // what the side panel takes when the window is wide enough
    SeriesPanelList* scale_frames_ = nullptr;
    RangeBar* range_bar_ = nullptr;
    FormatChoice* format_choice_ = nullptr;
    QPointF pointer_;  // where the read-out was last asked for
    // The curves were laid out again while held: a resize lays them out again too.
    bool relaid_while_held_ = false;
    // Since the panels last described the newest samples, which a listener follows once a second.
    QElapsedTimer since_described_;
    EveryRecord* every_record_ = nullptr;
};

}  // namespace vantrel
