/*
 * Opens at most one plot window and, while a run lasts, hands it the latest record every 10 ms
 * from a PeriodicSleeper. The plot's inbox and record queue are published through shared Latest
 * slots that are emptied when the plot widget is destroyed, so the feed reads a slot rather than
 * the widget. start_feed replaces any earlier feed object; stop_feed stops the feed before pausing
 * the plot.
 */
#include "console/plot_bridge.h"

#include <QMainWindow>

#include "handover/plot_inbox.h"
#include "handover/record_queue.h"
#include "periodics/periodic_sleeper.h"
#include "widget/plot.h"

namespace vantrel {

namespace {
constexpr double feed_period_s = 0.01;
}  // namespace

PlotBridge::PlotBridge(QWidget* main_window,
                       std::shared_ptr<const Latest<SharedRecord>> messagebuffer)
    : QObject(main_window),
      main_window_(main_window),
      messagebuffer_(std::move(messagebuffer)),
      plot_inbox_(std::make_shared<Latest<std::shared_ptr<PlotInbox>>>()),
      plot_records_(std::make_shared<Latest<std::shared_ptr<RecordQueue>>>()) {}

PlotBridge::~PlotBridge() = default;

Plot* PlotBridge::plotwindow() const {
    return plotwindow_;
}

void PlotBridge::open_plot_w_root() {
    // A second Open Plot while one is open does nothing; plotwindow_ is a QPointer, so it reads
    // null again once the widget is gone.
    if (plotwindow_) return;
    // A top-level window of its own that still belongs to the main window and goes with it.
    auto* window = new QMainWindow(main_window_);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(QStringLiteral("plot_window"));
    plotwindow_ = new Plot(window);
    plotwindow_->set_every_record(every_record_);
    plotwindow_->set_format(plot_format_);
    plot_inbox_->set(plotwindow_->inbox());
    plot_records_->set(plotwindow_->records());
    // Empties both slots as the widget goes, so that neither the feed nor the reader hands it
    // anything more.
    connect(plotwindow_, &QObject::destroyed, this, [inbox = plot_inbox_, records = plot_records_] {
        inbox->set(nullptr);
        records->set(nullptr);
    });
    window->show();
}

void PlotBridge::start_feed() {
    // send_to_plot: the feed holds the hand-overs, never this bridge or a widget.
    plot_handler_ = std::make_unique<PeriodicSleeper>(
        [inbox = plot_inbox_, messagebuffer = messagebuffer_] {
            if (const auto plot = inbox->get()) plot->set(messagebuffer->get());
        },
        feed_period_s);
}

void PlotBridge::stop_feed() {
    if (plot_handler_) plot_handler_->stop();
    if (plotwindow_) plotwindow_->pause();
}

}  // namespace vantrel
