#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "console_view.h"
#include "console_view_fixture.h"
#include "text_file.h"

using vantrel::ConsoleView;

Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

QByteArray file_bytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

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
    // Picks `path` in the save dialog that is open and accepts it.
    void choose_file(const QString& path) {
        QFileDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = view_->findChild<QFileDialog*>(QStringLiteral("save_dialog"))) &&
                    dialog->isVisible());
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        dialog->selectFile(path);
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
