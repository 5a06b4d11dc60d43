#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <string>

#include "handover/latest.h"
#include "handover/shared_record.h"
#include "model/plot_format.h"

class QWidget;

namespace vantrel {

class PeriodicSleeper;
class Plot;
class PlotInbox;
class RecordQueue;

// Connects the console to the live plotter: "Open Plot" opens one plot window, and during a run
// a feed thread hands the latest record to it every 10 ms.
//
// The feed never touches the plot widget: it writes the plot's inbox, which outlives the widget,
// so closing the plot window at any moment is safe, and the feed never waits for the GUI.
class PlotBridge : public QObject {
    Q_OBJECT
  public:
    PlotBridge(QWidget* main_window, std::shared_ptr<const Latest<SharedRecord>> messagebuffer);
    ~PlotBridge() override;

    void open_plot_w_root();
    // On Run: a new feed, whatever became of the reader.
    void start_feed();
    // On Pause: stops the feed, then pauses the plot, so no set() of the feed follows the pause.
    void stop_feed();

    // The live plot, or null when none is open.
    Plot* plotwindow() const;

    // Whether a plot opened from now on starts with "Every record" ticked.
    void set_every_record(bool on) { every_record_ = on; }
    // The open plot's record queue, or null: what the reader pushes every record into.
    std::shared_ptr<const Latest<std::shared_ptr<RecordQueue>>> plot_records() const {
        return plot_records_;
    }
    // How a plot opened from now on reads records ("Format:"), until its user chooses another.
    void set_plot_format(PlotFormat format) { plot_format_ = format; }

  private:
    QWidget* main_window_;
    std::shared_ptr<const Latest<SharedRecord>> messagebuffer_;
    // The open plot's inbox, or null: what the feed thread reads instead of the widget.
    std::shared_ptr<Latest<std::shared_ptr<PlotInbox>>> plot_inbox_;
    std::shared_ptr<Latest<std::shared_ptr<RecordQueue>>> plot_records_;
    bool every_record_ = false;
    PlotFormat plot_format_ = PlotFormat::lines;
    QPointer<Plot> plotwindow_;
    std::unique_ptr<PeriodicSleeper> plot_handler_;
};

}  // namespace vantrel
