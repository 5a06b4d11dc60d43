/*
 * Each test drives a fresh main window against a pseudo-terminal standing in for the device, picks
 * a line ending in the combo box or ticks an action in the options menu, presses Return in the
 * send field and compares what the device received within 150 ms. The init slot builds a new
 * temporary folder, device and window per test, and cleanup drops them in the opposite order.
 * Besides the bytes, the tests check the refusal label shown for malformed hex, what a screen
 * reader is given, Tab order, and the line ending kept in a file between starts.
 */
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "console/main_window.h"
#include "main_window_fixture.h"
#include "pseudo_terminal/pseudo_terminal.h"
#include "support/capture_stdout.h"

using vantrel::PseudoTerminal;
using vantrel::testing::CaptureStdout;

using namespace std::chrono_literals;

// What Return writes with a line ending chosen or Send as Hex ticked, read back from the device.
class SendBytesTest : public vantrel::testing::MainWindowFixture {
    Q_OBJECT

  private:
    // Made anew in init for each test; cleanup releases it only after the window has been reset.
    std::unique_ptr<PseudoTerminal> device_;
    // Holds state/line-ending, the file the persistence tests hand to keep_line_ending_in.
    std::unique_ptr<QTemporaryDir> dir_;

    QLineEdit* entry() { return widget<QLineEdit>("send"); }
    QComboBox* line_ending() { return widget<QComboBox>("line_ending"); }
    QLabel* refusal() { return widget<QLabel>("send_refusal"); }
    // Matches on the action's shown text and returns nullptr when none matches, so the callers
    // that dereference the result at once depend on the action being in the menu.
    QAction* option(const QString& text) {
        for (QAction* action : widget<QToolButton>("options")->menu()->actions())
            if (action->text() == text) return action;
        return nullptr;
    }
    // findText gives -1 for an unknown name; QVERIFY2 then fails the test with that name and
    // returns from this helper only, leaving the combo box as it was.
    void choose(const QString& ending) {
        const int index = line_ending()->findText(ending);
        QVERIFY2(index >= 0, qPrintable(ending));
        line_ending()->setCurrentIndex(index);
    }
    void type_and_return(const QString& text) {
        entry()->setText(text);
        QTest::keyClick(entry(), Qt::Key_Return);
    }
    // Whatever reached the device within 150 ms, or an empty array when nothing did, which is what
    // the rows that expect no bytes compare against.
    QByteArray written() { return QByteArray::fromStdString(device_->read_available(150ms)); }
    QString file() const { return dir_->filePath(QStringLiteral("state/line-ending")); }
    // A file that cannot be opened reads as "(unreadable)", so a missing file never matches
    // expected content, not even an empty one.
    QByteArray file_text() {
        QFile in(file());
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(unreadable)");
    }

  private slots:
    // Waiting until the window is active lets the key clicks below reach the focused widget.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        device_ = std::make_unique<PseudoTerminal>();
        make_window();
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }
    void cleanup() {
        window_.reset();
        device_.reset();
        dir_.reset();
    }

    void the_choices_are_offered_beside_the_field_none_at_start() {
        QStringList offered;
        for (int k = 0; k < line_ending()->count(); ++k)
            offered << line_ending()->itemText(k);
        // The choices in this order; the tests select them by these exact texts.
        QCOMPARE(offered, (QStringList{"None", "LF", "CR", "CR+LF"}));
        QCOMPARE(line_ending()->currentText(), QStringLiteral("None"));
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(line_ending());
        QVERIFY(box);
        // A combo box's name is its current text on Linux; what it is comes from its label.
        QStringList labelled_by;
        // Collects the names of the widgets that label the combo box, so its label is checked
        // through accessibility and not only through the buddy search below.
        for (const auto& [other, relation] : box->relations(QAccessible::Label))
            labelled_by << other->text(QAccessible::Name);
        QCOMPARE(labelled_by, QStringList{QStringLiteral("Line ending:")});
        QCOMPARE(line_ending()->accessibleName(), QStringLiteral("Line ending"));
        QLabel* label = nullptr;
        // The last label whose buddy is the combo box wins; none leaves label null and fails the
        // next check.
        for (QLabel* each : window_->findChildren<QLabel*>())
            if (each->buddy() == line_ending()) label = each;
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("Line ending:"));
        // On the send field's row, to its right (centred alike, but for rounding).
        QVERIFY(std::abs(line_ending()->geometry().center().y() -
                         entry()->geometry().center().y()) <= 1);
        // The combo box starts right of the field's right edge, so it sits to the field's right.
        QVERIFY(line_ending()->x() > entry()->geometry().right());
        QVERIFY(!refusal()->isVisible());
        QAction* hex = option(QStringLiteral("Send as Hex"));
        QVERIFY(hex);
        QVERIFY(hex->isCheckable() && !hex->isChecked());
    }

    void tab_goes_from_the_field_to_the_line_ending() {
        entry()->setFocus();
        QTRY_VERIFY(entry()->hasFocus());
        QTest::keyClick(entry(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), line_ending());
    }

    void return_adds_the_line_ending_data() {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("none") << "None"
                              << "abc" << QByteArray("abc");
        QTest::newRow("lf") << "LF"
                            << "abc" << QByteArray("abc\n");
        QTest::newRow("cr") << "CR"
                            << "abc" << QByteArray("abc\r");
        QTest::newRow("crlf") << "CR+LF"
                              << "abc" << QByteArray("abc\r\n");
        QTest::newRow("utf-8 then crlf") << "CR+LF"
                                         << "\u00e9" << QByteArray("\xc3\xa9\r\n");
        QTest::newRow("an empty field sends the line ending alone") << "CR"
                                                                    << "" << QByteArray("\r");
        QTest::newRow("an empty field with none sends nothing") << "None"
                                                                << "" << QByteArray();
    }
    void return_adds_the_line_ending() {
        QFETCH(QString, ending);
        QFETCH(QString, text);
        QFETCH(QByteArray, sent);
        run_on(*device_);
        choose(ending);
        type_and_return(text);
        QCOMPARE(written(), sent);
        QCOMPARE(entry()->text(), QString());
        // The history keeps the text as typed, not what was added to it.
        if (!text.isEmpty()) QCOMPARE(window_->history().entries().back(), text.toStdString());
    }

    void keys_sent_one_by_one_get_no_line_ending() {
        run_on(*device_);
        choose(QStringLiteral("CR+LF"));
        option(QStringLiteral("Send immediately"))->setChecked(true);
        QTest::keyClick(entry(), Qt::Key_A);
        QTest::keyClick(entry(), Qt::Key_B);
        // written() has taken "ab" off the device, so the next read holds only what Return sends.
        QCOMPARE(written(), QByteArray("ab"));
        // Return sends the field, as always in this mode, and then the line ending.
        QTest::keyClick(entry(), Qt::Key_Return);
        QCOMPARE(written(), QByteArray("b\r\n"));
    }

    void hex_text_is_sent_as_its_bytes_data() {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("sent");
        // Each pair of hex digits is one byte: 48 65 6c 0d becomes "Hel" followed by a carriage
        // return.
        QTest::newRow("spaced") << "None"
                                << "48 65 6c 0d" << QByteArray("Hel\r");
        // Prefixes in either case and commas with or without spaces are accepted; the length 3 is
        // given because the leading zero byte would otherwise end the literal.
        QTest::newRow("prefixed, commas, every bit")
            << "None"
            << "0x00, 0xff,0X7f" << QByteArray("\x00\xff\x7f", 3);
        QTest::newRow("then the line ending") << "CR+LF"
                                              << "4142" << QByteArray("AB\r\n");
        // Separators alone parse to no bytes, so only the line ending is written.
        QTest::newRow("separators only: the line ending alone") << "LF"
                                                                << " , " << QByteArray("\n");
    }
    void hex_text_is_sent_as_its_bytes() {
        QFETCH(QString, ending);
        QFETCH(QString, text);
        QFETCH(QByteArray, sent);
        run_on(*device_);
        choose(ending);
        option(QStringLiteral("Send as Hex"))->setChecked(true);
        type_and_return(text);
        QCOMPARE(written(), sent);
        QCOMPARE(entry()->text(), QString());
        QVERIFY(!refusal()->isVisible());
    }

    // Rows give the text typed, the reason the refusal must quote, and the part of the field that
    // must be left selected.
    void malformed_hex_is_refused_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("selected");
        QTest::newRow("no digit") << "48 6g"
                                  << "\"g\" in \"6g\" is no hex digit"
                                  << "g";
        QTest::newRow("odd count") << "48 656"
                                   << "\"656\" has an odd number of hex digits"
                                   << "656";
        QTest::newRow("bare prefix") << "41 0x"
                                     << "\"0x\" has no hex digits"
                                     << "0x";
        QTest::newRow("a character past ascii") << "41 \u00e9\u00e9"
                                                << "\"\u00e9\" in \"\u00e9\u00e9\" is no hex digit"
                                                << "\u00e9";
        // The emoji is one character in the reason and in the selection, though it takes two
        // UTF-16 units in a QString.
        QTest::newRow("past the basic plane") << "\U0001F600 41"
                                              << "\"\U0001F600\" in \"\U0001F600\" is no hex digit"
                                              << "\U0001F600";
    }
    void malformed_hex_is_refused() {
        QFETCH(QString, text);
        QFETCH(QString, reason);
        QFETCH(QString, selected);
        run_on(*device_);
        choose(QStringLiteral("LF"));
        option(QStringLiteral("Send as Hex"))->setChecked(true);
        type_and_return(text);
        // A refused text writes nothing, not even the line ending chosen above, and stays in the
        // field for mending.
        QCOMPARE(written(), QByteArray());
        QCOMPARE(entry()->text(), text);
        QCOMPARE(entry()->selectedText(), selected);
        QVERIFY(refusal()->isVisible());
        QCOMPARE(refusal()->text(),
                 QStringLiteral("Not sent: %1 (each byte is two hex digits, as in 48 65 6c 0d)")
                     .arg(reason));
        // Below the field, and read by a screen reader as it shows.
        QVERIFY(refusal()->y() > entry()->geometry().bottom());
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(refusal());
        QVERIFY(read);
        QCOMPARE(read->text(QAccessible::Name), refusal()->text());
        // A refused send leaves no history entry.
        QVERIFY(window_->history().entries().empty());
        // Mended, the text goes and the line with it.
        QTest::keyClick(entry(), Qt::Key_Backspace);
        QVERIFY(!refusal()->isVisible());
    }

    // Turning hex off clears the refusal at once, and the same field text then goes as plain
    // characters.
    void turning_hex_off_takes_the_refusal_away_and_sends_the_text() {
        run_on(*device_);
        option(QStringLiteral("Send as Hex"))->setChecked(true);
        type_and_return(QStringLiteral("hello"));
        QVERIFY(refusal()->isVisible());
        option(QStringLiteral("Send as Hex"))->setChecked(false);
        QVERIFY(!refusal()->isVisible());
        QTest::keyClick(entry(), Qt::Key_Return);
        QCOMPARE(written(), QByteArray("hello"));
    }

    // Nothing is written before a choice; each choice rewrites the file with a lower-case name and
    // a newline, and nothing is printed.
    void the_choice_is_kept_for_the_next_start() {
        {
            CaptureStdout out;
            window_->keep_line_ending_in(file().toStdString());
            QCOMPARE(line_ending()->currentText(), QStringLiteral("None"));
            QVERIFY(!QFile::exists(file()));  // nothing is written before a choice
            choose(QStringLiteral("CR+LF"));
            QCOMPARE(file_text(), QByteArray("crlf\n"));
            choose(QStringLiteral("CR"));
            QCOMPARE(file_text(), QByteArray("cr\n"));
            QCOMPARE(out.text(), std::string());
        }
        // A second window given the same file starts on CR, and sending "x" confirms that the
        // restored choice is used.
        make_window();
        window_->keep_line_ending_in(file().toStdString());
        QCOMPARE(line_ending()->currentText(), QStringLiteral("CR"));
        QCOMPARE(file_text(), QByteArray("cr\n"));
        run_on(*device_);
        type_and_return(QStringLiteral("x"));
        QCOMPARE(written(), QByteArray("x\r"));
    }

    // A directory where the file belongs makes reading fail: one line reporting the path is
    // printed, the directory is left as it is, and the choice of LF is still used for sending.
    void a_file_that_cannot_be_read_is_reported_and_left_alone() {
        QVERIFY(QDir().mkpath(file()));  // a directory in its place
        CaptureStdout out;
        window_->keep_line_ending_in(file().toStdString());
        QCOMPARE(line_ending()->currentText(), QStringLiteral("None"));
        choose(QStringLiteral("LF"));
        const std::string printed = out.text();
        QVERIFY2(printed.starts_with("cannot read the line ending " + file().toStdString()),
                 printed.c_str());
        QCOMPARE(std::count(printed.begin(), printed.end(), '\n'), 1);
        QVERIFY(QFileInfo(file()).isDir());
        // The choice holds all the same.
        run_on(*device_);
        type_and_return(QStringLiteral("y"));
        QCOMPARE(written(), QByteArray("y\n"));
    }
};

QTEST_MAIN(SendBytesTest)
#include "send_bytes_test.moc"
