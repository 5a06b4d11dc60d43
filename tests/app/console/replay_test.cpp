#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <vector>

#include "console/main_window.h"
#include "console/plot_bridge.h"
#include "main_window_fixture.h"
#include "support/capture_stdout.h"
#include "view/console_view.h"
#include "widget/plot.h"

// The simulated device replays a saved session, and the tool shows it as the file holds it.
class ReplayTest : public vantrel::testing::MainWindowFixture {
    Q_OBJECT

  private slots:
    void the_console_holds_the_file_byte_for_byte() {
        // Lines ended as boards end them, units, an empty record, text beyond ASCII.
        const std::string session =
            "temp: 21.5 \xc2\xb0"
            "C\r\nhum: 40 %\r\n\nstatus: Gr\xc3\xbc\xc3\x9f"
            "e\nvolts: -0.125\n";
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("session.txt"));
        const QString link = dir.filePath(QStringLiteral("device"));
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(session.data(), static_cast<qint64>(session.size()));
        }
        QProcess sim;
        sim.start(QStringLiteral(DEVICE_SIM),
                  {QStringLiteral("--replay"), file, QStringLiteral("--loop"),
                   QStringLiteral("--link"), link});
        QVERIFY(sim.waitForReadyRead(5000));

        make_window();
        widget<QComboBox>("port")->setEditText(link);
        run();
        const auto& console = widget<vantrel::ConsoleView>("console")->content();
        // The run may start in the middle of a record; from the first whole session on, the
        // console must hold nothing but the session, again and again.
        QTRY_VERIFY_WITH_TIMEOUT(console.text().find(session) != std::string::npos, 10000);
        click("run");
        const std::string shown(console.text().substr(console.text().find(session)));
        std::string sessions;
        while (sessions.size() < shown.size())
            sessions += session;
        QCOMPARE(shown, sessions.substr(0, shown.size()));

        sim.terminate();
        QVERIFY(sim.waitForFinished(5000));
        QCOMPARE(sim.exitCode(), 0);
    }

    // A run of tab-ended records is saved, then replayed as such: the console shows it again
    // from its first record, and the plot shows its three series together, as in the run.
    void a_saved_tab_session_replays_as_it_was_recorded() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString link = dir.filePath(QStringLiteral("device"));
        const QString file = dir.filePath(QStringLiteral("session.txt"));
        // How the console shows records "y0: k\ny1: k\ny2: k\n" ended by tabs.
        std::string shown;
        constexpr int records = 20;
        for (int k = 0; k < records; ++k) {
            for (int series = 0; series < 3; ++series)
                shown += "y" + std::to_string(series) + ": " + std::to_string(k) + "\n";
            shown += "\n";
        }

        QProcess recorded;
        recorded.start(QStringLiteral(DEVICE_SIM),
                       {QStringLiteral("--tab"), QStringLiteral("--values"),
                        QStringLiteral("count"), QStringLiteral("--count"),
                        QString::number(records), QStringLiteral("--rate"), QStringLiteral("0"),
                        QStringLiteral("--wait-for-open"), QStringLiteral("--link"), link});
        QVERIFY(recorded.waitForReadyRead(5000));
        make_window();
        widget<QComboBox>("port")->setEditText(link);
        click("run");
        const auto& console = widget<vantrel::ConsoleView>("console")->content();
        QTRY_COMPARE_WITH_TIMEOUT(std::string(console.text()), shown, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(recorded.state(), QProcess::NotRunning, 5000);
        QCOMPARE(recorded.exitCode(), 0);
        click("run");

        auto* view = widget<vantrel::ConsoleView>("console");
        view->setFocus();
        QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
        QFileDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = view->findChild<QFileDialog*>(QStringLiteral("save_dialog"))) &&
                    dialog->isVisible());
        dialog->selectFile(file);
        static_cast<QDialog*>(dialog)->accept();
        QFile saved(file);
        QTRY_VERIFY(saved.exists());
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll().toStdString(), shown);

        // Played into a fresh window, whose plot is open before the run.
        QProcess replayed;
        replayed.start(QStringLiteral(DEVICE_SIM),
                       {QStringLiteral("--replay"), file, QStringLiteral("--records"),
                        QStringLiteral("groups"), QStringLiteral("--wait-for-open"),
                        QStringLiteral("--link"), link});
        QVERIFY(replayed.waitForReadyRead(5000));
        make_window();
        widget<QComboBox>("port")->setEditText(link);
        click("open_plot");
        vantrel::testing::CaptureStdout out;
        click("run");
        const auto& again = widget<vantrel::ConsoleView>("console")->content();
        QTRY_COMPARE_WITH_TIMEOUT(std::string(again.text()), shown, 10000);
        vantrel::Plot* plot = window_->plot_bridge().plotwindow();
        QVERIFY(plot);
        QTRY_COMPARE(plot->model().table().labels(), (std::vector<std::string>{"y0", "y1", "y2"}));
        QTRY_COMPARE_WITH_TIMEOUT(replayed.state(), QProcess::NotRunning, 5000);
        QCOMPARE(replayed.exitCode(), 0);
        click("run");
        QVERIFY(!QString::fromStdString(out.text()).contains(QStringLiteral("removed series")));
    }
};

QTEST_MAIN(ReplayTest)
#include "replay_test.moc"
