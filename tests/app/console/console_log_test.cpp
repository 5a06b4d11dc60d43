#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "console/command_line.h"
#include "console/main_window.h"
#include "main_window_fixture.h"
#include "pseudo_terminal/pseudo_terminal.h"
#include "support/file_size_limit.h"
#include "view/console_view.h"

using vantrel::PseudoTerminal;

namespace {

QByteArray file_bytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

void write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Records of `size` bytes, newline included, numbered from `first`, until `total` bytes.
std::string numbered_records(long first, std::size_t total, std::size_t size = 40) {
    std::string text;
    for (long index = first; text.size() < total; ++index) {
        std::string record = "record " + std::to_string(index);
        record.resize(size - 1, '.');
        text += record + "\n";
    }
    return text;
}

}  // namespace

class ConsoleLogTest : public vantrel::testing::MainWindowFixture {
    Q_OBJECT

  private:
    vantrel::ConsoleView* console() { return widget<vantrel::ConsoleView>("console"); }
    // The console's text as Save writes it.
    QByteArray shown() { return console()->text().toUtf8(); }
    bool shows_at_end(std::string_view text) {
        const std::string_view all = console()->content().text();
        return all.size() >= text.size() && all.substr(all.size() - text.size()) == text;
    }
    QAction* entry() { return window_->findChild<QAction*>(QStringLiteral("log_to_file")); }

    // Sends `text` and waits until the console shows it at its end.
    void send_and_show(PseudoTerminal& device, const std::string& text) {
        device.write(text);
        QTRY_VERIFY(shows_at_end(text));
    }

    // Options → "Log to File…", and `path` chosen in its dialog.
    void log_through_menu(const QString& path) {
        QVERIFY(entry());
        QVERIFY(!entry()->isChecked());
        entry()->trigger();
        QFileDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = window_->findChild<QFileDialog*>(QStringLiteral("log_dialog"))) &&
                    dialog->isVisible());
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        // The file is added to, so no question whether to replace it.
        QVERIFY(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept();
        QTRY_VERIFY(!window_->findChild<QFileDialog*>(QStringLiteral("log_dialog")));
        QTRY_VERIFY(entry()->isChecked());
    }

    // The box that tells why the log stopped or could not start, once it shows.
    QMessageBox* error_box() {
        QMessageBox* box = nullptr;
        static_cast<void>(QTest::qWaitFor(
            [&] {
                box = window_->findChild<QMessageBox*>(QStringLiteral("log_error"));
                return box && box->isVisible();
            },
            10000));
        return box;
    }

    void expect_idle_entry() {
        QVERIFY(!entry()->isChecked());
        QCOMPARE(entry()->text(), QString::fromUtf8("Log to File\xe2\x80\xa6"));
    }

    std::unique_ptr<QTemporaryDir> folder_;

  private slots:
    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
    }
    void cleanup() {
        window_.reset();
        folder_.reset();
    }

    void logs_each_line_shown_from_then_on_data() {
        QTest::addColumn<QByteArray>("there_before");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("sent");
        // What the console shows at its end once all that was sent is shown.
        QTest::addColumn<QByteArray>("end");
        QTest::newRow("a new file") << QByteArray() << QStringLiteral("log.txt")
                                    << QByteArray("a: 1\nb: 2\n") << QByteArray("b: 2\n");
        QTest::newRow("a file of an earlier run")
            << QByteArray("from before\n") << QStringLiteral("log.txt") << QByteArray("a: 1\n")
            << QByteArray("a: 1\n");
        QTest::newRow("a file without its last newline")
            << QByteArray("open line") << QStringLiteral("log.txt") << QByteArray("a: 1\n")
            << QByteArray("a: 1\n");
        QTest::newRow("records of several lines, ended by tabs")
            << QByteArray() << QStringLiteral("log.txt") << QByteArray("x: 1\ny: 2\n\tx: 3\n\t")
            << QByteArray("y: 2\n\nx: 3\n\n");
        QTest::newRow("carriage returns and text that is no UTF-8")
            << QByteArray() << QStringLiteral("log.txt")
            << QByteArray(
                   "t: 23.5 \xc2\xb0"
                   "C\r\nbad \xff\xfe\r\n")
            << QByteArray("\r\n");
        QTest::newRow("a name with spaces, an ampersand and no type")
            << QByteArray() << QStringLiteral("my log & more") << QByteArray("a: 1\n")
            << QByteArray("a: 1\n");
    }
    // What the console shows before the log starts and after it ends is not logged; in between,
    // the file gets exactly the text Save writes for those lines, after what it held.
    void logs_each_line_shown_from_then_on() {
        QFETCH(QByteArray, there_before);
        QFETCH(QString, name);
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, end);
        const QString path = folder_->filePath(name);
        if (!there_before.isEmpty()) write_file(path, there_before);
        PseudoTerminal device;
        make_window();
        run_on(device);
        send_and_show(device, "before the log\n");
        const qsizetype from = shown().size();
        log_through_menu(path);
        QString text_in_menu = path;
        text_in_menu.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QCOMPARE(entry()->text(), QStringLiteral("Logging to %1").arg(text_in_menu));
        QCOMPARE(file_bytes(path), there_before);

        device.write(sent.toStdString());
        QTRY_VERIFY(shows_at_end(end.toStdString()));
        const qsizetype to = shown().size();
        entry()->trigger();  // Stop
        expect_idle_entry();
        // Once tabs end records, a tab ends this one too; its lines show with an empty one.
        const bool tabs = sent.contains('\t');
        device.write(tabs ? "after the log\n\t" : "after the log\n");
        QTRY_VERIFY(shows_at_end(tabs ? "after the log\n\n" : "after the log\n"));
        QCOMPARE(file_bytes(path), there_before + shown().mid(from, to - from));
    }

    void a_log_on_the_command_line_starts_before_run() {
        const QString path = folder_->filePath(QStringLiteral("from the shell.txt"));
        PseudoTerminal device;
        const vantrel::CommandLine line = vantrel::parse_command_line(
            {QStringLiteral("vantrel-serial-tool"), QStringLiteral("--log"), path,
             QStringLiteral("--port"), QString::fromStdString(device.device_path()),
             QStringLiteral("--run")});
        QCOMPARE(line.action, vantrel::CommandLine::Action::start);
        QCOMPARE(line.log, std::optional<QString>(path));
        make_window();
        // Gone once the reader has thrown away what waited before the run.
        const std::string left_before = "left before the run";
        device.write(left_before);
        QTRY_COMPARE(device.unread(), left_before.size());
        vantrel::apply_command_line(*window_, line);
        QVERIFY(entry()->isChecked());
        QCOMPARE(entry()->text(), QStringLiteral("Logging to %1").arg(path));
        QTRY_COMPARE(device.unread(), std::size_t{0});
        send_and_show(device, "first: 1\n");
        QTRY_COMPARE(file_bytes(path), shown());
    }

    void a_log_option_needs_its_file() {
        const vantrel::CommandLine line = vantrel::parse_command_line(
            {QStringLiteral("vantrel-serial-tool"), QStringLiteral("--log")});
        QCOMPARE(line.action, vantrel::CommandLine::Action::usage_error);
        QVERIFY(vantrel::command_line_help().contains(QStringLiteral("--log <FILE>")));
    }

    // Nothing waits to be written once the window has closed, when the process ends at once.
    void closing_the_window_writes_everything_out() {
        const QString path = folder_->filePath(QStringLiteral("log.txt"));
        PseudoTerminal device;
        make_window();
        window_->log_to(path);
        run_on(device);
        const std::string flood = numbered_records(0, 2'000'000) + "end\n";
        std::thread writer([&device, &flood] { device.write(flood); });
        QTRY_VERIFY_WITH_TIMEOUT(shows_at_end("end\n"), 30000);
        writer.join();
        window_->close();
        QCOMPARE(file_bytes(path), shown());
        QCOMPARE(file_bytes(path), QByteArray::fromStdString(flood));
    }

    void a_file_that_cannot_be_opened_is_told_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("error");
        QTest::newRow("missing folder") << QStringLiteral("missing/log.txt") << ENOENT;
        QTest::newRow("a folder") << QString() << EISDIR;
    }
    void a_file_that_cannot_be_opened_is_told() {
        QFETCH(QString, name);
        QFETCH(int, error);
        const QString path = name.isEmpty() ? folder_->path() : folder_->filePath(name);
        make_window();
        window_->log_to(path);
        QMessageBox* box = error_box();
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Could not log to %1: %2")
                                  .arg(path, QString::fromLocal8Bit(std::strerror(error))));
        expect_idle_entry();
        box->accept();
    }

    // A disk that fills, and a file deleted under the log: it stops and says why, the console
    // goes on, and the file keeps what was written.
    void a_failed_write_stops_the_log_and_tells_why() {
        const QString path = folder_->filePath(QStringLiteral("log.txt"));
        PseudoTerminal device;
        make_window();
        run_on(device);
        const qsizetype from = shown().size();
        window_->log_to(path);
        QVERIFY(entry()->isChecked());
        constexpr std::size_t limit = 10000;
        {
            const vantrel::testing::FileSizeLimit small_disk(limit);
            QVERIFY(small_disk.is_set());
            const std::string records = numbered_records(0, 3 * limit);
            // From a thread of its own: more than the line holds, which the window must read.
            std::thread writer([&device, &records] { device.write(records); });
            QMessageBox* box = error_box();
            QTRY_VERIFY(shows_at_end(records.substr(records.size() - 40)));
            writer.join();
            QVERIFY(box);
            QCOMPARE(box->text(), QStringLiteral("Logging stopped: could not write to %1: %2")
                                      .arg(path, QString::fromLocal8Bit(std::strerror(EFBIG))));
            box->accept();
        }
        expect_idle_entry();
        send_and_show(device, "still running\n");
        QCOMPARE(file_bytes(path), shown().mid(from, limit));

        // Again, on a file deleted while it is logged to.
        const QString gone = folder_->filePath(QStringLiteral("gone.txt"));
        window_->log_to(gone);
        send_and_show(device, "kept\n");
        QTRY_COMPARE(file_bytes(gone), QByteArray("kept\n"));
        QVERIFY(QFile::remove(gone));
        device.write("lost\n");
        QMessageBox* box = error_box();
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Logging stopped: could not write to %1: %2")
                                  .arg(gone, QString::fromLocal8Bit(std::strerror(ENOENT))));
        box->accept();
        expect_idle_entry();
        send_and_show(device, "still running\n");
    }

    // A disk slower than the device: the log holds the device back instead of growing or
    // dropping, and gets every byte once the disk catches up. A pipe read slowly stands for the
    // disk.
    void a_slow_disk_holds_the_device_back_and_loses_nothing() {
        const QString path = folder_->filePath(QStringLiteral("slow"));
        const QByteArray fifo_name = QFile::encodeName(path);
        QVERIFY(::mkfifo(fifo_name.constData(), 0600) == 0);
        const int fifo = ::open(fifo_name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(fifo >= 0);
        PseudoTerminal device;
        make_window();
        run_on(device);
        window_->log_to(path);
        QVERIFY(entry()->isChecked());

        const std::string sent = numbered_records(0, 12'000'000) + "end\n";
        std::atomic<std::size_t> read_so_far{0};
        std::string logged;
        std::atomic<bool> reading{true};
        std::thread disk([&] {
            char buffer[16 * 1024];
            while (reading) {
                const ssize_t got = ::read(fifo, buffer, sizeof buffer);
                if (got > 0) {
                    logged.append(buffer, static_cast<std::size_t>(got));
                    read_so_far += static_cast<std::size_t>(got);
                }
                // At most 4 MB/s: slower than the device.
                std::this_thread::sleep_for(std::chrono::milliseconds(4));
            }
        });
        std::thread writer([&device, &sent] { device.write(sent); });
        // What the console shows beyond what reached the disk: the log's own store, the pipe's,
        // and the records on their way to the console, never the device's whole flood.
        qsizetype ahead = 0;
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] {
            ahead = std::max(ahead, static_cast<qsizetype>(console()->content().text().size()) -
                                        static_cast<qsizetype>(read_so_far.load()));
        });
        watch.start(5);
        QTRY_VERIFY_WITH_TIMEOUT(shows_at_end("end\n"), 60000);
        writer.join();
        entry()->trigger();  // Stop: all that waits reaches the pipe first.
        QTRY_COMPARE(read_so_far.load(), sent.size());
        reading = false;
        disk.join();
        ::close(fifo);
        watch.stop();
        QVERIFY(logged == sent);
        // The log's limit (1 MiB), with room for the pipe and the batches on their way.
        QVERIFY2(ahead < 2 * 1024 * 1024, QByteArray::number(ahead).constData());
    }
};

// The file dialog keeps its last folder in the user's settings: the test keeps its own.
int main(int argc, char** argv) {
    const QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
    QApplication app(argc, argv);
    ConsoleLogTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "console_log_test.moc"
