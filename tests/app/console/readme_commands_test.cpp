#include <signal.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "console/main_window.h"
#include "console/plot_bridge.h"
#include "main_window_fixture.h"
#include "view/console_view.h"
#include "widget/plot.h"

// Runs the README's shell blocks (those fenced as ```sh), in the README's order and as written,
// in a fresh folder where build/default is this build, and checks each against the README's
// words around it, with the tool's real window on the other end. Only the simulator's link is
// moved into that folder, so that a simulator of the user's own keeps its /tmp/vantrel-device.
class ReadmeCommandsTest : public vantrel::testing::MainWindowFixture {
    Q_OBJECT

    struct Kind {
        const char* name;
        // What the block holds, and what it holds nowhere else.
        const char* marker;
        void (ReadmeCommandsTest::*check)(const QString& block);
    };
    const std::vector<Kind> kinds_{
        {"the simulator", "vantrel-device-sim --series", &ReadmeCommandsTest::simulator},
        {"the help", "--help", &ReadmeCommandsTest::help},
        {"the replay", "vantrel-device-sim --replay", &ReadmeCommandsTest::replay},
    };

    QTemporaryDir folder_;
    QStringList blocks_;

    QString link() const { return folder_.filePath(QStringLiteral("vantrel-device")); }
    QString session() const { return folder_.filePath(QStringLiteral("session.txt")); }

    // The block as a shell runs it in the folder; its link moved there.
    void start(QProcess& shell, const QString& block) {
        QString text = block;
        text.replace(QStringLiteral("/tmp/vantrel-device"), link());
        shell.setWorkingDirectory(folder_.path());
        shell.start(QStringLiteral("bash"), {QStringLiteral("-c"), text});
    }

    // The simulator's first line, the device's path; the link points to it.
    void expect_device(QProcess& shell) {
        QVERIFY(shell.waitForReadyRead(10000));
        const QString device = QString::fromUtf8(shell.readLine()).trimmed();
        QVERIFY2(device.startsWith(QStringLiteral("/dev/")), qPrintable(device));
        QCOMPARE(QFileInfo(link()).symLinkTarget(), device);
    }

    void expect_three_series() {
        vantrel::Plot* plot = window_->plot_bridge().plotwindow();
        QVERIFY(plot);
        QTRY_COMPARE_WITH_TIMEOUT(plot->model().table().labels(),
                                  (std::vector<std::string>{"y0", "y1", "y2"}), 10000);
    }

    const vantrel::ConsoleText& console() {
        return widget<vantrel::ConsoleView>("console")->content();
    }

    // Run, Open Plot, a few records, something sent, Pause; then the console saved, as the
    // replay expects it.
    void simulator(const QString& block) {
        QProcess shell;
        start(shell, block);
        expect_device(shell);
        make_window();
        widget<QComboBox>("port")->setEditText(link());
        click("run");
        click("open_plot");
        expect_three_series();
        QTRY_VERIFY_WITH_TIMEOUT(
            QString::fromStdString(std::string(console().text())).count(QStringLiteral("\n\n")) >=
                5,
            10000);
        auto* send = widget<QLineEdit>("send");
        send->setFocus();
        QTest::keyClicks(send, QStringLiteral("hello"));
        QTest::keyClick(send, Qt::Key_Return);
        QByteArray printed;
        QTRY_VERIFY_WITH_TIMEOUT((printed += shell.readAll()).contains("hello"), 5000);
        click("run");

        auto* view = widget<vantrel::ConsoleView>("console");
        view->setFocus();
        QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
        QFileDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = view->findChild<QFileDialog*>(QStringLiteral("save_dialog"))) &&
                    dialog->isVisible());
        dialog->selectFile(session());
        static_cast<QDialog*>(dialog)->accept();
        QFile saved(session());
        QTRY_VERIFY(saved.exists());
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll().toStdString(), std::string(console().text()));

        // As Control+C does in a terminal (bash runs a lone command in its own place).
        ::kill(static_cast<pid_t>(shell.processId()), SIGINT);
        QTRY_COMPARE_WITH_TIMEOUT(shell.state(), QProcess::NotRunning, 5000);
        QTRY_VERIFY(!QFileInfo(link()).isSymLink());
    }

    // Every program of the block prints its usage, and the block ends well.
    void help(const QString& block) {
        QProcess shell;
        start(shell, block);
        QVERIFY(shell.waitForFinished(10000));
        QCOMPARE(shell.exitCode(), 0);
        const QString printed = QString::fromUtf8(shell.readAllStandardOutput());
        const QStringList lines = block.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(printed.count(QStringLiteral("Usage: ")), lines.size());
        for (const QString& line : lines) {
            const QString program = QFileInfo(line.section(QLatin1Char(' '), 0, 0)).fileName();
            QVERIFY2(printed.contains(QStringLiteral("Usage: ") + program), qPrintable(program));
        }
    }

    // The saved run comes again, from its first record, and the plot shows its three series.
    void replay(const QString& block) {
        QFile saved(session());
        QVERIFY2(saved.open(QIODevice::ReadOnly), "the simulator's block saves the session first");
        const std::string recorded = saved.readAll().toStdString();
        QProcess shell;
        start(shell, block);
        expect_device(shell);
        make_window();
        widget<QComboBox>("port")->setEditText(link());
        click("open_plot");
        click("run");
        QTRY_COMPARE_WITH_TIMEOUT(std::string(console().text()), recorded, 20000);
        expect_three_series();
        QTRY_COMPARE_WITH_TIMEOUT(shell.state(), QProcess::NotRunning, 5000);
        QCOMPARE(shell.exitCode(), 0);
        click("run");
        QVERIFY(!QFileInfo(link()).isSymLink());
    }

  private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        QVERIFY(QDir(folder_.path()).mkdir(QStringLiteral("build")));
        QVERIFY(QFile::link(QStringLiteral(BUILD_DIR),
                            folder_.filePath(QStringLiteral("build/default"))));
        QFile readme(QStringLiteral(README_FILE));
        QVERIFY(readme.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(readme.readAll());
        static const QRegularExpression fenced(
            QStringLiteral("^```sh\n(.*?)^```$"),
            QRegularExpression::MultilineOption | QRegularExpression::DotMatchesEverythingOption);
        for (auto it = fenced.globalMatch(text); it.hasNext();)
            blocks_ << it.next().captured(1);
    }

    // No block goes unchecked, and none of those checked has gone.
    void every_block_is_known() {
        std::vector<int> seen(kinds_.size());
        for (const QString& block : blocks_) {
            int kinds = 0;
            for (std::size_t k = 0; k < kinds_.size(); ++k) {
                if (block.contains(QLatin1String(kinds_[k].marker))) {
                    ++seen[k];
                    ++kinds;
                }
            }
            QVERIFY2(kinds == 1, qPrintable(QStringLiteral("no one check for: ") + block));
        }
        for (std::size_t k = 0; k < kinds_.size(); ++k)
            QVERIFY2(seen[k] == 1, kinds_[k].name);
    }

    void the_blocks_work_in_their_order() {
        for (const QString& block : blocks_) {
            for (const Kind& kind : kinds_) {
                if (!block.contains(QLatin1String(kind.marker))) continue;
                qInfo("%s: %s", kind.name, qPrintable(block.trimmed()));
                (this->*kind.check)(block);
                if (QTest::currentTestFailed()) return;
            }
        }
    }
};

QTEST_MAIN(ReadmeCommandsTest)
#include "readme_commands_test.moc"
