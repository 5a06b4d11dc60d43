#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "support/console_view_fixture.h"
#include "support/file_size_limit.h"
#include "view/console_view.h"
#include "view/text_file.h"

using vantrel::ConsoleView;

Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

QByteArray file_bytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// Ends the test program, failing, unless released within a minute: a GUI thread stuck in a read
// cannot fail a check.
class Watchdog {
  public:
    explicit Watchdog(const char* what)
        : thread_([this, what] {
              std::unique_lock lock(mutex_);
              if (!released_.wait_for(lock, std::chrono::minutes(1), [this] { return done_; })) {
                  std::fprintf(stderr, "FAIL: %s\n", what);
                  std::_Exit(1);
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        released_.notify_all();
        thread_.join();
    }

  private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool done_ = false;
    std::thread thread_;
};

}  // namespace

class ConsoleSaveTest : public vantrel::testing::ConsoleViewFixture {
    Q_OBJECT

  private slots:
    void init() {
        QVERIFY(show_view());
        // A folder of its own: a file already there would make the dialog ask to replace it.
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
    }
    void cleanup() {
        view_.reset();
        folder_.reset();
    }

    void saves_the_text_byte_for_byte_data() {
        QTest::addColumn<std::vector<std::string>>("records");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("records") << std::vector<std::string>{"a: 1", "b: 2"}
                                 << QByteArray("a: 1\nb: 2\n");
        QTest::newRow("non-ASCII")
            << std::vector<std::string>{"temp: 23.5 \xc2\xb0""C", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac",
                                        "\xf0\x9f\x98\x80"}
            << QByteArray("temp: 23.5 \xc2\xb0""C\n\xc3\xa9t\xc3\xa9 \xe2\x82\xac\n\xf0\x9f\x98\x80\n");
        QTest::newRow("carriage returns and tabs")
            << std::vector<std::string>{"x: 1\r", "a\tb"} << QByteArray("x: 1\r\na\tb\n");
        QTest::newRow("empty lines") << std::vector<std::string>{"", ""} << QByteArray("\n\n");
        QTest::newRow("nothing") << std::vector<std::string>{} << QByteArray();
    }
    void saves_the_text_byte_for_byte() {
        QFETCH(std::vector<std::string>, records);
        QFETCH(QByteArray, bytes);
        if (!records.empty()) view_->append_records(records);
        const QString path = folder_->filePath(QStringLiteral("console.txt"));
        QTest::keyClick(view_.get(), Qt::Key_S, Qt::ControlModifier);
        choose_file(path);
        QCOMPARE(file_bytes(path), bytes);
        QCOMPARE(file_bytes(path), view_->text().toUtf8());
    }

    void the_context_menu_saves_too() {
        view_->append_records({"from the menu"});
        const std::unique_ptr<QMenu> menu(view_->create_context_menu());
        QAction* save = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == QString::fromUtf8("Save As\xe2\x80\xa6")) save = action;
        }
        QVERIFY(save);
        QCOMPARE(save->shortcut(), QKeySequence(QKeySequence::Save));
        save->trigger();
        const QString path = folder_->filePath(QStringLiteral("menu.txt"));
        choose_file(path);
        QCOMPARE(file_bytes(path), QByteArray("from the menu\n"));
    }

    void a_failed_save_tells_why_and_loses_nothing_data() {
        // Paths within the test's folder; tests run as root, so no permission bit stops a write.
        QTest::addColumn<QString>("name");
        QTest::newRow("missing folder") << QStringLiteral("missing/console.txt");
        QTest::newRow("a file where a folder should be") << QStringLiteral("plain.txt/console.txt");
    }
    void a_failed_save_tells_why_and_loses_nothing() {
        QFETCH(QString, name);
        QCOMPARE(vantrel::write_text_file(folder_->filePath(QStringLiteral("plain.txt")), "plain"),
                 QString());
        const QString path = folder_->filePath(name);
        view_->append_records({"kept: 1", "kept: 2"});
        QTest::keyClick(view_.get(), Qt::Key_S, Qt::ControlModifier);
        choose_file(path);
        QVERIFY(!QFile::exists(path));
        auto* box = view_->findChild<QMessageBox*>(QStringLiteral("save_error"));
        QVERIFY(box);
        QTRY_VERIFY(box->isVisible());
        QCOMPARE(box->icon(), QMessageBox::Warning);
        QVERIFY2(box->text().startsWith(QStringLiteral("Could not save to %1: ").arg(path)) &&
                     box->text().size() > path.size() + 22,
                 qPrintable(box->text()));
        box->accept();
        // Everything is still there for a save that works.
        QCOMPARE(view_->text(), QStringLiteral("kept: 1\nkept: 2\n"));
        const QString good = folder_->filePath(QStringLiteral("second-try.txt"));
        QTest::keyClick(view_.get(), Qt::Key_S, Qt::ControlModifier);
        choose_file(good);
        QCOMPARE(file_bytes(good), QByteArray("kept: 1\nkept: 2\n"));
    }

    void a_full_disk_tells_the_systems_reason_data() {
        QTest::addColumn<bool>("replacing");
        QTest::newRow("new file") << false;
        QTest::newRow("replacing a file") << true;
    }
    // Three megabytes onto a disk that has room for one.
    void a_full_disk_tells_the_systems_reason() {
        QFETCH(bool, replacing);
        const QString path = folder_->filePath(QStringLiteral("console.txt"));
        if (replacing) QCOMPARE(vantrel::write_text_file(path, "old\n"), QString());
        view_->append_records(std::vector<std::string>(3 * 1024, std::string(1023, 'x')));
        QString box_text;
        {
            const vantrel::testing::FileSizeLimit limit(1024 * 1024);
            QVERIFY(limit.is_set());
            QTest::keyClick(view_.get(), Qt::Key_S, Qt::ControlModifier);
            choose_file(path);
            QMessageBox* box = nullptr;
            QTRY_VERIFY((box = view_->findChild<QMessageBox*>(QStringLiteral("save_error"))) &&
                        box->isVisible());
            box_text = box->text();
            box->accept();
        }
        QCOMPARE(box_text, QStringLiteral("Could not save to %1: %2")
                               .arg(path, QString::fromLocal8Bit(std::strerror(EFBIG))));
        QCOMPARE(QFile::exists(path), replacing);
        if (replacing) QCOMPARE(file_bytes(path), QByteArray("old\n"));
        // No temporary file left behind.
        QCOMPARE(QDir(folder_->path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 replacing ? QStringList{QStringLiteral("console.txt")} : QStringList{});
    }

    // A file whose name tells no type but whose content does: the dialog lists it without
    // reading it, so the type shown is not the one its content gives.
    void the_dialog_judges_files_by_name() {
        const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
        const QString read_type = QMimeDatabase().mimeTypeForData(png).comment();
        QVERIFY2(
            !read_type.isEmpty() &&
                read_type != QMimeDatabase().mimeTypeForName("application/octet-stream").comment(),
            qPrintable(read_type));
        const QString path = folder_->filePath(QStringLiteral("picture"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(png), qint64(png.size()));
        }
        QFileSystemModel* model = open_dialog_in(folder_->path());
        QVERIFY(model);
        QTRY_VERIFY(!model->type(model->index(path)).isEmpty());
        QVERIFY2(model->type(model->index(path)) != read_type,
                 qPrintable(model->type(model->index(path))));
        close_dialog();
    }

    // Root's read of /proc/kmsg waits for the kernel's next message: the dialog lists /proc
    // and the window goes on answering.
    void the_dialog_lists_proc_and_the_window_answers() {
        if (::geteuid() != 0) QSKIP("only root may read /proc/kmsg, the file whose read waits");
        const Watchdog watchdog("the save dialog froze listing /proc");
        QFileSystemModel* model = open_dialog_in(QStringLiteral("/proc"));
        QVERIFY(model);
        for (const char* name : {"/proc/kmsg", "/proc/cpuinfo", "/proc/version"}) {
            QTRY_VERIFY2(!model->type(model->index(QString::fromLatin1(name))).isEmpty(), name);
        }
        close_dialog();
    }

    // Replacing a file goes through a temporary one: the old file stays whole until the new one is.
    void writing_replaces_a_file_whole() {
        const QString path = folder_->filePath(QStringLiteral("old.txt"));
        QCOMPARE(vantrel::write_text_file(path, std::string(100000, 'o')), QString());
        QCOMPARE(vantrel::write_text_file(path, "new\n"), QString());
        QCOMPARE(file_bytes(path), QByteArray("new\n"));
        QCOMPARE(QDir(folder_->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("old.txt")});
        QVERIFY(!vantrel::write_text_file(folder_->filePath(QStringLiteral("no/such/x.txt")), "x")
                     .isEmpty());
        QCOMPARE(file_bytes(path), QByteArray("new\n"));
    }

  private:
    QFileDialog* save_dialog() {
        return view_->findChild<QFileDialog*>(QStringLiteral("save_dialog"));
    }
    // Opens the save dialog in `folder`; gives the model of the files it lists.
    QFileSystemModel* open_dialog_in(const QString& folder) {
        QTest::keyClick(view_.get(), Qt::Key_S, Qt::ControlModifier);
        if (!QTest::qWaitFor([this] { return save_dialog() && save_dialog()->isVisible(); })) {
            return nullptr;
        }
        save_dialog()->setDirectory(folder);
        return save_dialog()->findChild<QFileSystemModel*>();
    }
    void close_dialog() {
        save_dialog()->reject();
        QTRY_VERIFY(!save_dialog());
    }
    // Picks `path` in the save dialog that is open and accepts it, replacing a file there.
    void choose_file(const QString& path) {
        QFileDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = view_->findChild<QFileDialog*>(QStringLiteral("save_dialog"))) &&
                    dialog->isVisible());
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        dialog->selectFile(path);
        // A file already there: the dialog asks whether to replace it, and the user says yes.
        QTimer confirm;
        connect(&confirm, &QTimer::timeout, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box && box->button(QMessageBox::Yes)) box->button(QMessageBox::Yes)->click();
        });
        if (QFile::exists(path)) confirm.start(10);
        static_cast<QDialog*>(dialog)->accept();  // as its Save button does
        QTRY_VERIFY(!view_->findChild<QFileDialog*>(QStringLiteral("save_dialog")));
    }

    std::unique_ptr<QTemporaryDir> folder_;
};

// The file dialog keeps its last folder in the user's settings: the test keeps its own.
int main(int argc, char** argv) {
    const QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
    QApplication app(argc, argv);
    ConsoleSaveTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "console_save_test.moc"
