// The plotter on its own: a window with a Plot fed by synthetic sine series.
#include <QApplication>
#include <QWidget>
#include <memory>

#include "demo_feed.h"
#include "periodic_sleeper.h"
#include "plot.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    auto* plot = new vantrel::Plot(&window);

    // The feed holds the plot's inbox, never the widget, so it cannot reach a destroyed plot.
    vantrel::DemoFeed feed;
    const std::shared_ptr<vantrel::PlotInbox> inbox = plot->inbox();
    vantrel::PeriodicSleeper senddata([inbox, &feed] { inbox->set(feed.next_message()); }, 0.01);

    window.show();
    app.exec();
    // No call of the task after this, so `feed` may go before the runner's thread ends.
    senddata.stop();
    return 0;
}
