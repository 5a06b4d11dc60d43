#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "console/command_line.h"
#include "console/main_window.h"
#include "console/plot_bridge.h"
#include "main_window_fixture.h"
#include "pseudo_terminal/pseudo_terminal.h"
#include "support/capture_stdout.h"
#include "view/console_view.h"
#include "widget/plot.h"

using vantrel::Plot;

// "Every record" in the plot window, fed by the simulated device counting its records.
class EveryRecordTest : public vantrel::testing::MainWindowFixture {
    Q_OBJECT

  private:
    Plot* plot() { return window_->plot_bridge().plotwindow(); }
    QCheckBox* box() { return plot()->findChild<QCheckBox*>(QStringLiteral("every_record")); }
    QLabel* dropped_label() { return plot()->findChild<QLabel*>(QStringLiteral("dropped")); }
    const vantrel::HistoryRing& row(std::size_t series) {
        return plot()->model().table().row(series);
    }
    void set_history(int length) {
        auto* entry = plot()->findChild<QLineEdit*>(QStringLiteral("history"));
        entry->setText(QString::number(length));
        QTest::keyClick(entry, Qt::Key_Return);
        QCOMPARE(plot()->model().table().historylen(), static_cast<std::size_t>(length));
    }
    // The device counts its records from 0, each series giving the record's number; it waits
    // for the tool to open it, so the first record is the run's first.
    void start_device(QProcess& device, const QStringList& arguments) {
        QVERIFY(dir_.isValid());
        const QString link = dir_.filePath(QStringLiteral("device"));
        device.start(
            QStringLiteral(DEVICE_SIM),
            QStringList{QStringLiteral("--values"), QStringLiteral("count"),
                        QStringLiteral("--wait-for-open"), QStringLiteral("--link"), link} +
                arguments);
        QVERIFY(device.waitForReadyRead(5000));
        widget<QComboBox>("port")->setEditText(link);
    }
    void open_plot_taking_every_record() {
        click("open_plot");
        QVERIFY(plot());
        QVERIFY(!box()->isChecked());
        QTest::mouseClick(box(), Qt::LeftButton, {}, box()->rect().bottomLeft() + QPoint(8, -4));
        QVERIFY(box()->isChecked());
    }

    QTemporaryDir dir_;

  private slots:
    void init() { make_window(); }
    void cleanup() { window_.reset(); }

    // 2,000 records a second, 60 or so between two ticks: each becomes a sample of its own.
    void every_count_arrives_in_order_in_the_history() {
        constexpr std::uint64_t records = 3000;
        constexpr std::size_t history = 10000;
        QProcess device;
        // Sending until it is ended: a device that ends takes the reader's last pass with it.
        start_device(device, {QStringLiteral("--tab"), QStringLiteral("--series"),
                              QStringLiteral("3"), QStringLiteral("--rate"), QStringLiteral("2000"),
                              QStringLiteral("--duration"), QStringLiteral("120")});
        open_plot_taking_every_record();
        set_history(history);
        vantrel::testing::CaptureStdout out;
        click("run");
        QTRY_VERIFY_WITH_TIMEOUT(plot()->model().table().size() == 3 && row(0).pushes() >= records,
                                 30000);
        click("run");
        device.terminate();
        QVERIFY(device.waitForFinished(5000));
        QCOMPARE(plot()->model().table().labels(), (std::vector<std::string>{"y0", "y1", "y2"}));
        for (std::size_t series = 0; series < 3; ++series) {
            // The zeros the history started with, then each count from 0 once, in order.
            const std::uint64_t taken = row(series).pushes();
            QVERIFY(taken >= records && taken <= history);
            for (std::size_t k = 0; k < history; ++k) {
                const std::size_t first = history - taken;
                const double expected = k < first ? 0.0 : static_cast<double>(k - first);
                QCOMPARE(row(series).at(k), expected);
            }
        }
        QVERIFY(dropped_label()->isHidden());
        QCOMPARE(plot()->records()->dropped(), std::uint64_t{0});
    }

    // A plot whose queue holds fewer records than a pass of the reader brings, on a device that
    // sends as fast as the line takes: each record is plotted or counted as dropped, and the
    // window says how many were dropped.
    void a_starved_plot_says_how_many_records_it_dropped() {
        constexpr int records = 20000;
        constexpr std::size_t history = 25000;
        vantrel::PseudoTerminal device;
        use_port(device);
        open_plot_taking_every_record();
        set_history(history);
        plot()->records()->limit(64, 1 << 20);
        vantrel::testing::CaptureStdout out;
        run();
        // Joined when the test ends, whatever its outcome: a tool that stops reading holds the
        // device up for a bounded time only.
        std::jthread counting([&device] {
            std::string all;
            for (int n = 0; n < records; ++n)
                all += "y0: " + std::to_string(n) + "\n";
            device.write_within(all, std::chrono::seconds(30));
        });
        const auto& console = widget<vantrel::ConsoleView>("console")->content();
        // Every record in the console, and each either plotted or dropped.
        QTRY_COMPARE_WITH_TIMEOUT(console.line_count(), std::size_t{records + 1}, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(plot()->model().table().size() == 1 &&
                                     row(0).pushes() + plot()->records()->dropped() == records,
                                 10000);
        click("run");
        const std::uint64_t dropped = plot()->records()->dropped();
        QVERIFY(dropped > 0);
        QTRY_VERIFY(dropped_label()->isVisible());
        QCOMPARE(dropped_label()->text(), QStringLiteral("%1 records dropped").arg(dropped));
        // What was plotted is the device's counts, in order, with gaps only where records were
        // dropped.
        QCOMPARE(row(0).at(history - row(0).pushes() - 1), 0.0);
        for (std::size_t k = history - row(0).pushes() + 1; k < history; ++k)
            QVERIFY2(row(0).at(k) > row(0).at(k - 1), qPrintable(QString::number(k)));
    }

    // Unticked, the plot samples the latest record at its tick again; ticked again, it counts
    // its drops afresh.
    void unticking_goes_back_to_the_latest_record() {
        click("open_plot");
        plot()->set_every_record(true);
        plot()->records()->push(std::vector<std::string>{"a: 1", "a: 2"});
        plot()->set("a: 9");
        QTRY_VERIFY(plot()->model().table().size() == 1 && row(0).pushes() == 2);
        QCOMPARE(row(0).newest(), 2.0);
        box()->click();
        QVERIFY(!plot()->records()->is_open());
        QTRY_COMPARE(row(0).newest(), 9.0);
    }

    void the_command_line_ticks_every_record_in_each_plot_window() {
        const vantrel::CommandLine line = vantrel::parse_command_line(
            {QStringLiteral("vantrel-serial-tool"), QStringLiteral("--plot"),
             QStringLiteral("--every-record")});
        QCOMPARE(line.action, vantrel::CommandLine::Action::start);
        QVERIFY(line.every_record);
        vantrel::apply_command_line(*window_, line);
        QVERIFY(plot());
        QVERIFY(box()->isChecked());
        QVERIFY(plot()->records()->is_open());
        plot()->window()->close();
        QTRY_VERIFY(plot() == nullptr);
        click("open_plot");
        QVERIFY(box()->isChecked());

        QVERIFY(!vantrel::parse_command_line({QStringLiteral("vantrel-serial-tool")}).every_record);
        QVERIFY(vantrel::command_line_help().contains(QStringLiteral("--every-record")));
    }
};

QTEST_MAIN(EveryRecordTest)
#include "every_record_test.moc"
