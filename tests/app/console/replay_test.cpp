#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <string>

#include "console_view.h"
#include "main_window.h"
#include "main_window_fixture.h"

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
};

QTEST_MAIN(ReplayTest)
#include "replay_test.moc"
