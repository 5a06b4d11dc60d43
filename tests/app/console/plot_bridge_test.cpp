#include <QComboBox>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "console/main_window.h"
#include "console/plot_bridge.h"
#include "main_window_fixture.h"
#include "pseudo_terminal/pseudo_terminal.h"
#include "support/capture_stdout.h"
#include "support/thread_count.h"
#include "widget/plot.h"

using vantrel::MainWindow;
using vantrel::Plot;
using vantrel::PseudoTerminal;
using vantrel::testing::CaptureStdout;
using vantrel::testing::descriptors_on;
using vantrel::testing::thread_count;

class PlotBridgeTest : public vantrel::testing::MainWindowFixture {
    Q_OBJECT

  private:
    Plot* plot() { return window_->plot_bridge().plotwindow(); }
    int plot_windows() { return static_cast<int>(window_->findChildren<Plot*>().size()); }
    std::vector<std::string> labels() { return plot()->model().table().labels(); }
    // The newest sample of series `i`.
    double newest(std::size_t i) { return plot()->model().table().row(i).newest(); }

  private slots:
    void init() { make_window(); }
    void cleanup() { window_.reset(); }

    void open_plot_opens_one_window_and_a_fresh_one_after_closing() {
        click("open_plot");
        click("open_plot");
        QCOMPARE(plot_windows(), 1);
        QVERIFY(plot()->window() != window_.get());
        QVERIFY(plot()->window()->isWindow());
        QCOMPARE(plot()->window()->windowTitle(), QStringLiteral("Vantrel Plotter"));

        plot()->set("a: 1");
        QTRY_COMPARE(labels(), std::vector<std::string>{"a"});
        plot()->window()->close();
        QTRY_VERIFY(plot() == nullptr);
        QTRY_COMPARE(plot_windows(), 0);

        click("open_plot");
        QCOMPARE(plot_windows(), 1);
        plot()->plotloop();  // a pass of the plot's own, over what its inbox holds
        QVERIFY(labels().empty());
    }

    void the_feed_follows_run_and_pause() {
        PseudoTerminal device;
        use_port(device);
        click("open_plot");
        CaptureStdout out;
        run();
        device.write("t: 1\n");
        QTRY_COMPARE(labels(), std::vector<std::string>{"t"});
        QTRY_COMPARE(newest(0), 1.0);

        click("run");  // Pause: the feed stops, then the plot pauses
        QVERIFY(plot()->inbox()->paused());
        device.write("t: 2\n");
        // The reader has let the port go: whatever it still read was handed over before.
        QTRY_COMPARE(descriptors_on(device), 1);
        // "t: 2" has come: the reader took it before it let go, or it waits on the line for the
        // next Run to throw away. (Bytes still on their way would count in neither, and run()
        // counts what waits before it adds its own word.)
        QTRY_VERIFY(window_->messagebuffer() == "t: 2" || device.unread() == 5);
        QCoreApplication::processEvents();
        plot()->plotloop();
        QCOMPARE(newest(0), 1.0);
        QVERIFY(plot()->inbox()->paused());

        run();  // the new run feeds the last record of the old one first
        QTRY_VERIFY(!plot()->inbox()->paused());
        device.write("t: 3\n");
        QTRY_COMPARE(newest(0), 3.0);
    }

    void pause_without_a_plot_only_stops_the_feed() {
        CaptureStdout out;
        PseudoTerminal device;
        use_port(device);
        const std::size_t threads = thread_count();
        run();
        device.write("u: 5\n");
        QTRY_COMPARE(window_->messagebuffer(), std::string("u: 5"));
        click("run");
        QTRY_COMPARE(descriptors_on(device), 1);
        click("open_plot");
        // The feed's thread, and the reader's, have ended: a feed left running would have a
        // thread still and would fill the inbox within a period.
        QTRY_VERIFY(thread_count() <= threads);
        plot()->plotloop();
        QCOMPARE(plot()->inbox()->message(), std::string());
        QVERIFY(labels().empty());
    }

    void tab_ended_records_of_three_series_show_three_series() {
        PseudoTerminal device;
        use_port(device);
        click("open_plot");
        CaptureStdout out;
        run();
        for (int i = 0; i < 20; ++i) {
            const std::string record = "x: " + std::to_string(i) + "\ny: 2\nz: -3\n";
            device.write(record + "\t");
            QTRY_COMPARE(window_->messagebuffer(), record);  // as a device sends, one by one
        }
        QTRY_COMPARE(labels(), (std::vector<std::string>{"x", "y", "z"}));
        click("run");
        const QString printed = QString::fromStdString(out.text());
        QCOMPARE(printed.count(QStringLiteral("added new series: ")), 3);
        QVERIFY(printed.contains(QStringLiteral("added new series: x\n")));
        QVERIFY(!printed.contains(QStringLiteral("removed series")));
    }

    void alternating_newline_records_show_one_series_at_a_time() {
        PseudoTerminal device;
        use_port(device);
        click("open_plot");
        CaptureStdout out;
        run();
        for (int i = 0; i < 4; ++i) {
            const bool a = i % 2 == 0;
            device.write(a ? "a: 1\n" : "b: 2\n");
            QTRY_COMPARE(labels(), std::vector<std::string>{a ? "a" : "b"});
            // The new series starts from a history of zeros.
            QCOMPARE(plot()->model().table().row(0).at(0), 0.0);
        }
        click("run");
        QVERIFY(QString::fromStdString(out.text()).contains(QStringLiteral("removed series: a\n")));
    }

    void closing_the_plot_window_while_the_feed_runs_never_crashes() {
        CaptureStdout out;
        PseudoTerminal device;
        use_port(device);
        run();
        device.write("v: 1\ny: 2\n\t");
        for (int round = 0; round < 100; ++round) {
            click("open_plot");
            QTest::qWait(round % 10);  // closes at another moment of the feed's period each round
            plot()->window()->close();
            QTRY_VERIFY(plot() == nullptr);
        }
        click("run");
        QCOMPARE(plot_windows(), 0);
    }
};

QTEST_MAIN(PlotBridgeTest)
#include "plot_bridge_test.moc"
