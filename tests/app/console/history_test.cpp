/*
 * Tests recalling sent lines with Up and Down in the send field, with the history kept in a file
 * named through keep_history_in. init gives each test, and each data row, a fresh temporary
 * directory and pseudo-terminal; the tests start a window running on that device, point it at a
 * history file, play keystrokes, then check the field's text, the bytes the device received and
 * the file's contents. Data rows cover recall order, editing, repeats and backslash escapes; other
 * tests cover a file made with mode 0600, send-immediately mode, and a path that cannot be written
 * or read.
 */
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "console/main_window.h"
#include "main_window_fixture.h"
#include "pseudo_terminal/pseudo_terminal.h"
#include "support/capture_stdout.h"

using vantrel::PseudoTerminal;
using vantrel::testing::CaptureStdout;

using namespace std::chrono_literals;

// Up and Down in the send field over a history kept in a file, as the tool keeps it.
class HistoryTest : public vantrel::testing::MainWindowFixture {
    Q_OBJECT

  private:
    // Held by pointer so init can make a new one per row and cleanup can drop it after the window.
    std::unique_ptr<PseudoTerminal> device_;
    std::unique_ptr<QTemporaryDir> dir_;

    // The state directory does not exist until write_file makes it; the test that starts without a
    // file expects the tool to make both.
    QString history_file() const { return dir_->filePath(QStringLiteral("state/history")); }
    QLineEdit* entry() { return widget<QLineEdit>("send"); }
    void set_send_immediately(bool on) {
        // Picks the option by its place in the Options menu, the second action, not by its text.
        widget<QToolButton>("options")->menu()->actions()[1]->setChecked(on);
    }
    void write_file(const QString& path, const QByteArray& text) {
        // QFile does not create missing directories, so the parent is made first.
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QByteArray file_text(const QString& path) {
        QFile file(path);
        // A file that cannot be opened yields a marker, which never equals any expected contents.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }
    // A window running on the device; the line of its Run is printed by now.
    void start() {
        make_window();
        run_on(*device_);
        entry()->setFocus();
    }
    void keep(const QString& path) { window_->keep_history_in(path.toStdString()); }
    // "up", "down", "backspace", "return", or "type:TEXT".
    void play(const QStringList& steps) {
        for (const QString& step : steps) {
            if (step == QLatin1String("up")) {
                QTest::keyClick(entry(), Qt::Key_Up);
            } else if (step == QLatin1String("down")) {
                QTest::keyClick(entry(), Qt::Key_Down);
            } else if (step == QLatin1String("backspace")) {
                QTest::keyClick(entry(), Qt::Key_Backspace);
            } else if (step == QLatin1String("return")) {
                QTest::keyClick(entry(), Qt::Key_Return);
            } else {
                QVERIFY2(step.startsWith(QLatin1String("type:")), qPrintable(step));
                // Strips the five characters of "type:", so "type:7" types "7".
                QTest::keyClicks(entry(), step.mid(5));
            }
        }
    }
    // Sends reach the device without a line end: two sends of "a" and "b" read back as "ab".
    std::string written() { return device_->read_available(150ms); }

  private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        device_ = std::make_unique<PseudoTerminal>();
    }
    void cleanup() {
        // The window goes before its port's device and before the directory holding its history
        // file.
        window_.reset();
        device_.reset();
        dir_.reset();
    }

    void recall_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QByteArray>("kept");
        // ATI is sent again but already newest in the file, so the file is unchanged.
        QTest::newRow("up recalls the newest, sent again not stored twice")
            << QByteArray("ATZ\nATI\n") << QStringList{"up", "return"} << "" << QByteArray("ATI")
            << QByteArray("ATZ\nATI\n");
        // The edited line is sent and appended; the older "set 1" stays as it was.
        QTest::newRow("an older entry edited is sent as edited")
            << QByteArray("set 1\nget\n")
            << QStringList{"up", "up", "backspace", "type:7", "return"} << "" << QByteArray("set 7")
            << QByteArray("set 1\nget\nset 7\n");
        QTest::newRow("the typed text comes back after the newest")
            << QByteArray("old\n") << QStringList{"type:half", "up", "down"} << "half"
            << QByteArray() << QByteArray("old\n");
        QTest::newRow("up at the oldest stays there")
            << QByteArray("first\nsecond\n") << QStringList{"up", "up", "up", "up"} << "first"
            << QByteArray() << QByteArray("first\nsecond\n");
        QTest::newRow("this session's sends, newest first")
            << QByteArray() << QStringList{"type:a", "return", "type:b", "return", "up", "up"}
            << "a" << QByteArray("ab") << QByteArray("a\nb\n");
        QTest::newRow("the same text twice in a row is kept once")
            << QByteArray("x\n") << QStringList{"type:x", "return", "type:x", "return", "up", "up"}
            << "x" << QByteArray("xx") << QByteArray("x\n");
        // The file holds lines escaped: "tab\\there" is recalled and sent as a real tab and
        // appended escaped again.
        QTest::newRow("escaped entries read and written as they are")
            << QByteArray("tab\\there\nback\\\\slash\n") << QStringList{"up", "up", "return"} << ""
            << QByteArray("tab\there") << QByteArray("tab\\there\nback\\\\slash\ntab\\there\n");
    }
    void recall() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, steps);
        QFETCH(QString, shown);
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, kept);
        // Rows with an empty file column start with no history file at all.
        if (!file.isEmpty()) write_file(history_file(), file);
        start();
        // Captured after start, so the Run line is left out and nothing else may be printed.
        CaptureStdout out;
        keep(history_file());
        play(steps);
        QCOMPARE(entry()->text(), shown);
        QCOMPARE(QByteArray::fromStdString(written()), sent);
        QCOMPARE(file_text(history_file()), kept);
        QCOMPARE(out.text(), std::string());
    }

    void a_missing_file_is_made_private_and_recalled_at_the_next_start() {
        start();
        std::string printed;
        {
            CaptureStdout out;
            keep(history_file());
            play({"up"});
            QCOMPARE(entry()->text(), QString());
            play({"type:AT+CPIN=1234", "return"});
            printed = out.text();
        }
        QCOMPARE(written(), std::string("AT+CPIN=1234"));
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(history_file()).constData(), &status), 0);
        // Only the permission bits are compared: read and write for the owner alone.
        QCOMPARE(status.st_mode & 0777, 0600u);

        // A new window reads the file afresh, so the recall below comes from the file, not from
        // memory.
        window_.reset();
        start();
        CaptureStdout out;
        keep(history_file());
        play({"up"});
        QCOMPARE(entry()->text(), QStringLiteral("AT+CPIN=1234"));
        QCOMPARE(printed + out.text(), std::string());
    }

    void up_and_down_in_send_immediately_mode_send_and_recall_nothing() {
        write_file(history_file(), "ATZ\n");
        start();
        keep(history_file());
        set_send_immediately(true);
        play({"up", "down", "up"});
        // In this mode Up and Down neither fill the field nor send anything.
        QCOMPARE(entry()->text(), QString());
        QCOMPARE(written(), std::string());
        // Keys sent one by one are no lines to recall.
        play({"type:q", "return"});
        QCOMPARE(written(), std::string("qq"));
        // The file keeps only what it had before the mode was switched on.
        QCOMPARE(file_text(history_file()), QByteArray("ATZ\n"));
        set_send_immediately(false);
        play({"up"});
        QCOMPARE(entry()->text(), QStringLiteral("ATZ"));
    }

    void unusable_file_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("is_directory");
        // Root writes past permission bits; nobody can make a file in /proc.
        QTest::newRow("cannot be written") << "/proc/self/history" << false;
        // The path is filled in by the test, which makes it a directory.
        QTest::newRow("cannot be read") << "" << true;
    }
    void unusable_file() {
        QFETCH(QString, path);
        QFETCH(bool, is_directory);
        if (is_directory) {
            path = history_file();
            QVERIFY(QDir().mkpath(path));
        }
        start();
        CaptureStdout out;
        keep(path);
        // Both lines are still sent and recalled from this session although the file is unusable.
        play({"type:one", "return", "type:two", "return", "up", "up"});
        QCOMPARE(written(), std::string("onetwo"));
        QCOMPARE(entry()->text(), QStringLiteral("one"));
        play({"return"});
        QCOMPARE(written(), std::string("one"));
        const QString printed = QString::fromStdString(out.text());
        // Exactly one line is printed however many sends fail to be stored.
        QCOMPARE(printed.count(QLatin1Char('\n')), 1);
        QVERIFY2(printed.startsWith(QStringLiteral("cannot ")) && printed.contains(path),
                 qPrintable(printed));
        // The tool neither removes the directory nor leaves a file where it could not write.
        QCOMPARE(QFileInfo(path).isDir(), is_directory);
    }
};

QTEST_MAIN(HistoryTest)
#include "history_test.moc"
