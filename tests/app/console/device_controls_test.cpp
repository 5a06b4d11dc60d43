#include <QAction>
#include <QElapsedTimer>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <iostream>
#include <memory>
#include <string>

#include "console/command_line.h"
#include "console/main_window.h"
#include "console/status_line.h"
#include "main_window_fixture.h"
#include "pseudo_terminal/pseudo_terminal.h"
#include "support/capture_stdout.h"
#include "view/console_view.h"

using vantrel::ModemLines;
using vantrel::PseudoTerminal;
using vantrel::testing::CaptureStdout;
using vantrel::testing::descriptors_on;

// The device under Options: where it stands under the console, Reconnect, DTR, RTS and Reset
// Board, through a pseudo-terminal and the simulated device.
class DeviceControlsTest : public vantrel::testing::MainWindowFixture {
    Q_OBJECT

  private:
    QAction* option(const QString& text) {
        for (QAction* item : widget<QToolButton>("options")->menu()->actions()) {
            if (item->text() == text) return item;
        }
        return nullptr;
    }
    vantrel::StatusLine* status() { return widget<vantrel::StatusLine>("status"); }
    QString run_button() { return widget<QPushButton>("run")->text(); }
    QString console_text() { return widget<vantrel::ConsoleView>("console")->text(); }

    // The simulated device counting on the link, its labels starting with `prefix`.
    static void start_sim(QProcess& sim, const QString& link, const QString& prefix) {
        sim.start(QStringLiteral(DEVICE_SIM),
                  {QStringLiteral("--series"), QStringLiteral("1"), QStringLiteral("--prefix"),
                   prefix, QStringLiteral("--values"), QStringLiteral("count"),
                   QStringLiteral("--rate"), QStringLiteral("50"), QStringLiteral("--link"), link});
        QVERIFY(sim.waitForReadyRead(5000));
    }
    static void end_sim(QProcess& sim) {
        sim.terminate();
        QVERIFY(sim.waitForFinished(5000));
        QCOMPARE(sim.exitCode(), 0);
    }

  private slots:
    void cleanup() { window_.reset(); }

    void the_options_start_as_before_a_run() {
        make_window();
        const QList<std::pair<QString, bool>> checks{
            {QStringLiteral("Reconnect"), false},
            {QStringLiteral("DTR"), true},
            {QStringLiteral("RTS"), true},
        };
        for (const auto& [text, checked] : checks) {
            QAction* item = option(text);
            QVERIFY2(item, qPrintable(text));
            QVERIFY(item->isCheckable());
            QCOMPARE(item->isChecked(), checked);
        }
        QVERIFY(option(QStringLiteral("Reset Board")));
        QVERIFY(!option(QStringLiteral("Reset Board"))->isCheckable());
        QVERIFY(!status()->isVisible());
    }

    // Reconnect off: the window says so where the user looks, the report goes to standard error
    // as always, and the button reads Pause until it is pressed, which clears the line.
    void a_device_gone_is_said_under_the_console() {
        make_window();
        CaptureStdout err(std::cerr);
        PseudoTerminal device;
        run_on(device);
        device.write("a: 1\n");
        QTRY_COMPARE(console_text(), QStringLiteral("a: 1\n"));
        device.hang_up();
        QTRY_VERIFY(status()->isVisible());
        QCOMPARE(
            status()->text(),
            QStringLiteral("Device gone: %1").arg(QString::fromStdString(device.device_path())));
        QVERIFY(err.text().find(device.device_path() + ": bytes waiting") != std::string::npos);
        QCOMPARE(run_button(), QStringLiteral("Pause"));
        click("run");
        QCOMPARE(run_button(), QStringLiteral("Run"));
        QVERIFY(!status()->isVisible());
    }

    // A replay without --loop ends as a device that goes away.
    void a_replay_that_ends_is_a_device_gone() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("session.txt"));
        const QString link = dir.filePath(QStringLiteral("device"));
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("t: 1\nt: 2\n");
        }
        CaptureStdout err(std::cerr);
        QProcess sim;
        sim.start(QStringLiteral(DEVICE_SIM),
                  {QStringLiteral("--replay"), file, QStringLiteral("--wait-for-open"),
                   QStringLiteral("--link"), link});
        QVERIFY(sim.waitForReadyRead(5000));
        make_window();
        widget<QComboBox>("port")->setEditText(link);
        click("run");
        // It ends once the tool has read its last record. (The records themselves may come
        // before the reader has thrown away what waited, on a loaded machine: not looked at.)
        QTRY_COMPARE_WITH_TIMEOUT(sim.state(), QProcess::NotRunning, 10000);
        QCOMPARE(sim.exitCode(), 0);
        QTRY_COMPARE(status()->text(), QStringLiteral("Device gone: %1").arg(link));
        QCOMPARE(run_button(), QStringLiteral("Pause"));
        click("run");
    }

    // Reconnect on: the simulator ended and started again on the same link is read on into the
    // same console, each record whole, the old device's before the new one's.
    void with_reconnect_the_device_back_on_its_link_is_read_on() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString link = dir.filePath(QStringLiteral("device"));
        CaptureStdout err(std::cerr);
        make_window();
        option(QStringLiteral("Reconnect"))->setChecked(true);
        QProcess first;
        start_sim(first, link, QStringLiteral("a"));
        widget<QComboBox>("port")->setEditText(link);
        click("run");
        QTRY_VERIFY_WITH_TIMEOUT(console_text().count(QLatin1Char('\n')) >= 3, 10000);
        end_sim(first);
        QTRY_COMPARE(status()->text(), QStringLiteral("Waiting for %1\u2026").arg(link));
        QCOMPARE(run_button(), QStringLiteral("Pause"));

        QProcess second;
        start_sim(second, link, QStringLiteral("b"));
        QTRY_COMPARE_WITH_TIMEOUT(status()->text(), QStringLiteral("Reconnected"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(console_text().count(QStringLiteral("b0: ")) >= 3, 10000);
        end_sim(second);
        click("run");

        const QStringList lines = console_text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QRegularExpression whole(QStringLiteral("^([ab])0: \\d+$"));
        bool second_began = false;
        for (const QString& line : lines) {
            const auto match = whole.match(line);
            QVERIFY2(match.hasMatch(), qPrintable(line));
            const bool from_second = match.captured(1) == QStringLiteral("b");
            QVERIFY2(!second_began || from_second, "the first device's records after the second's");
            second_began = from_second;
        }
        QVERIFY(second_began);
    }

    // Pause while the device is awaited ends the wait: the button reads Run, the line is
    // cleared, and the next Run opens the device as ever.
    void pause_ends_the_wait() {
        make_window();
        option(QStringLiteral("Reconnect"))->setChecked(true);
        CaptureStdout err(std::cerr);
        {
            PseudoTerminal device;
            run_on(device);
            device.hang_up();
            QTRY_COMPARE(status()->text(), QStringLiteral("Waiting for %1\u2026")
                                               .arg(QString::fromStdString(device.device_path())));
        }
        click("run");
        QCOMPARE(run_button(), QStringLiteral("Run"));
        QVERIFY(!status()->isVisible());
        PseudoTerminal next;
        run_on(next);
        next.write("n: 1\n");
        QTRY_COMPARE(console_text(), QStringLiteral("n: 1\n"));
        QVERIFY(!status()->isVisible());
        click("run");
    }

    // The lines follow the options at once during a run. A pseudo-terminal has no modem lines
    // (Linux refuses every modem ioctl on it): the port keeps what was chosen, and the run goes
    // on unharmed.
    void dtr_and_rts_follow_the_options_during_a_run() {
        make_window();
        PseudoTerminal device;
        run_on(device);
        QVERIFY(window_->ser());
        QCOMPARE(window_->ser()->modem_lines(), (ModemLines{true, true}));
        QVERIFY(!window_->ser()->has_modem_lines());
        const QList<std::pair<const char*, ModemLines>> steps{{"DTR", {false, true}},
                                                              {"RTS", {false, false}},
                                                              {"DTR", {true, false}},
                                                              {"RTS", {true, true}}};
        for (const auto& [text, lines] : steps) {
            option(QString::fromLatin1(text))->toggle();
            QCOMPARE(window_->ser()->modem_lines(), lines);
        }
        device.write("still: 1\n");
        QTRY_COMPARE(console_text(), QStringLiteral("still: 1\n"));
        click("run");
    }

    void a_run_opens_the_port_with_the_lines_chosen() {
        make_window();
        option(QStringLiteral("RTS"))->setChecked(false);
        PseudoTerminal device;
        run_on(device);
        QCOMPARE(window_->ser()->modem_lines(), (ModemLines{true, false}));
        click("run");
    }

    // Reset Board drops DTR for 100 ms and sets it back, while the window goes on answering.
    void reset_board_pulses_dtr_without_holding_the_window() {
        make_window();
        PseudoTerminal device;
        run_on(device);
        QAction* reset = option(QStringLiteral("Reset Board"));
        QElapsedTimer pulse;
        pulse.start();
        reset->trigger();
        QCOMPARE(window_->ser()->modem_lines(), (ModemLines{false, true}));
        QVERIFY(!reset->isEnabled());  // one pulse at a time
        // The window answers while DTR is low: it takes and shows a record meanwhile.
        device.write("during: 1\n");
        QTRY_COMPARE(console_text(), QStringLiteral("during: 1\n"));
        QTRY_VERIFY(window_->ser()->modem_lines().dtr);
        QVERIFY(pulse.elapsed() >= 100);
        QVERIFY(reset->isEnabled());
        QCOMPARE(window_->ser()->modem_lines(), (ModemLines{true, true}));
        click("run");
    }

    void reset_board_without_an_open_port_does_nothing() {
        make_window();
        option(QStringLiteral("Reset Board"))->trigger();
        QVERIFY(option(QStringLiteral("Reset Board"))->isEnabled());
        QVERIFY(!window_->ser());
    }

    void the_command_line_sets_the_options_before_run() {
        using vantrel::CommandLine;
        const QList<std::tuple<QStringList, bool, bool, bool>> cases{
            {{}, false, true, true},
            {{QStringLiteral("--reconnect")}, true, true, true},
            {{QStringLiteral("--no-dtr")}, false, false, true},
            {{QStringLiteral("--no-rts"), QStringLiteral("--reconnect")}, true, true, false},
            {{QStringLiteral("--no-dtr"), QStringLiteral("--no-rts")}, false, false, false},
        };
        for (const auto& [arguments, reconnect, dtr, rts] : cases) {
            const CommandLine line =
                vantrel::parse_command_line(QStringList{QStringLiteral("tool")} + arguments);
            QCOMPARE(line.action, CommandLine::Action::start);
            make_window();
            vantrel::apply_command_line(*window_, line);
            QCOMPARE(option(QStringLiteral("Reconnect"))->isChecked(), reconnect);
            QCOMPARE(option(QStringLiteral("DTR"))->isChecked(), dtr);
            QCOMPARE(option(QStringLiteral("RTS"))->isChecked(), rts);
        }
        const QString help = vantrel::command_line_help();
        for (const char* name : {"--reconnect", "--no-dtr", "--no-rts"})
            QVERIFY2(help.contains(QLatin1String(name)), name);
    }
};

QTEST_MAIN(DeviceControlsTest)
#include "device_controls_test.moc"
