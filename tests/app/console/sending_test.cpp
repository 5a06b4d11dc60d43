/*
 * Tests how the console's send field writes typed text to a device and how the console zooms its
 * font on key presses. Each test gets a fresh main window from the fixture and a fresh pseudo
 * terminal as the device. Tests that call run_on attach the window to that device. Keys then go
 * into the "send" line edit, and written() collects whatever reached the device within 150 ms. The
 * _data slots give rows to their tests through QFETCH. init and cleanup fix the order in which the
 * window and the device are created and destroyed.
 */
#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "console/main_window.h"
#include "console/send_field.h"
#include "main_window_fixture.h"
#include "pseudo_terminal/pseudo_terminal.h"
#include "support/capture_stdout.h"
#include "view/console_view.h"

using vantrel::MainWindow;
using vantrel::PseudoTerminal;
using vantrel::testing::CaptureStdout;

using namespace std::chrono_literals;

// Lets Qt::Key and Qt::KeyboardModifiers serve as addColumn/QFETCH column types in the data-driven
// tests below.
Q_DECLARE_METATYPE(Qt::Key)
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

class SendingTest : public vantrel::testing::MainWindowFixture {
    Q_OBJECT

  private:
    // Created anew in each init, so no bytes carry over from one test to the next.
    std::unique_ptr<PseudoTerminal> device_;

    QLineEdit* entry() { return widget<QLineEdit>("send"); }
    // Picks the option by its position, the second action of the options menu, so reordering that
    // menu changes what this sets; setChecked emits toggled, not triggered.
    void set_send_immediately(bool on) {
        widget<QToolButton>("options")->menu()->actions()[1]->setChecked(on);
    }
    // A key press as a real X11 keyboard delivers it, text included.
    void press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
        // sendEvent delivers synchronously, so the field has handled the key before press returns,
        // with exactly the text given rather than one QTest would derive.
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(target, &event);
    }
    // An empty result means nothing arrived within 150 ms, which is how the tests assert that
    // nothing was written.
    std::string written() { return device_->read_available(150ms); }

  private slots:
    // The window must be active before any test checks focus; the device is created only after the
    // window exists.
    void init() {
        make_window();
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        device_ = std::make_unique<PseudoTerminal>();
    }
    // The window goes first, so it is destroyed while the device it may still be attached to
    // exists.
    void cleanup() {
        window_.reset();
        device_.reset();
    }

    // Typing alone writes nothing; Return writes the text without any line ending, then empties
    // the field.
    void return_writes_the_text_and_nothing_else() {
        run_on(*device_);
        QTest::keyClicks(entry(), "abc");
        QCOMPARE(written(), std::string());
        QTest::keyClick(entry(), Qt::Key_Return);
        QCOMPARE(written(), std::string("abc"));
        QCOMPARE(entry()->text(), QString());
    }

    void return_on_an_empty_field_writes_nothing() {
        run_on(*device_);
        QTest::keyClick(entry(), Qt::Key_Return);
        QCOMPARE(written(), std::string());
    }

    // The field shows the single character U+00E9, and the device receives its two UTF-8 bytes C3
    // A9.
    void text_is_written_as_utf8() {
        run_on(*device_);
        press(entry(), Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("\u00e9"));
        QCOMPARE(entry()->text(), QStringLiteral("\u00e9"));
        QTest::keyClick(entry(), Qt::Key_Return);
        QCOMPARE(written(), std::string("\xc3\xa9"));
    }

    void send_immediately_writes_each_key_and_shows_it() {
        run_on(*device_);
        set_send_immediately(true);
        QTest::keyClick(entry(), Qt::Key_A);
        QCOMPARE(written(), std::string("a"));
        QCOMPARE(entry()->text(), QStringLiteral("a"));
        QTest::keyClick(entry(), Qt::Key_Return);
        QCOMPARE(written(), std::string("a"));
        QCOMPARE(entry()->text(), QString());
    }

    // Text typed before the option was switched on is not sent; only the key pressed afterwards
    // is.
    void send_immediately_drops_earlier_text_unsent() {
        run_on(*device_);
        QTest::keyClicks(entry(), "abc");
        set_send_immediately(true);
        QTest::keyClick(entry(), Qt::Key_X);
        QCOMPARE(written(), std::string("x"));
    }

    // In this mode Tab is written as a character and does not move focus, unlike the next test.
    void send_immediately_sends_tab_and_keeps_focus() {
        run_on(*device_);
        set_send_immediately(true);
        entry()->setFocus();
        QTRY_VERIFY(entry()->hasFocus());
        press(entry(), Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        QCOMPARE(written(), std::string("\t"));
        QVERIFY(entry()->hasFocus());
    }

    void without_send_immediately_tab_moves_focus() {
        run_on(*device_);
        entry()->setFocus();
        QTRY_VERIFY(entry()->hasFocus());
        press(entry(), Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        QCOMPARE(written(), std::string());
        QVERIFY(!entry()->hasFocus());
    }

    // Shift alone carries no text and writes nothing, so only the three control bytes arrive, in
    // the order pressed.
    void send_immediately_sends_control_characters_as_keyboards_deliver_them() {
        run_on(*device_);
        set_send_immediately(true);
        press(entry(), Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
        press(entry(), Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
        press(entry(), Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
        press(entry(), Qt::Key_Shift, Qt::ShiftModifier, QString());
        QCOMPARE(written(), std::string("\x03\x1b\b"));
    }

    // Each row maps a key event to the character key_character must give. When the event's text is
    // a plain letter with Control, the control character is derived: "c" gives 0x03, and "[" gives
    // 0x1b. Control with a digit keeps the digit. Tab, Backspace and Escape with empty text still
    // map to their characters, while Backtab, Shift and arrows give an empty string.
    void key_character_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("character");
        const auto none = Qt::KeyboardModifiers(Qt::NoModifier);
        const auto control = Qt::KeyboardModifiers(Qt::ControlModifier);
        QTest::newRow("letter") << Qt::Key_A << none << "a"
                                << "a";
        QTest::newRow("x11 control c") << Qt::Key_C << control << "\x03"
                                       << "\x03";
        QTest::newRow("synthetic control c") << Qt::Key_C << control << "c"
                                             << "\x03";
        QTest::newRow("control bracket") << Qt::Key_BracketLeft << control << "["
                                         << "\x1b";
        QTest::newRow("control digit stays") << Qt::Key_1 << control << "1"
                                             << "1";
        QTest::newRow("tab without text") << Qt::Key_Tab << none << ""
                                          << "\t";
        QTest::newRow("backspace without text") << Qt::Key_Backspace << none << ""
                                                << "\b";
        QTest::newRow("escape without text") << Qt::Key_Escape << none << ""
                                             << "\x1b";
        QTest::newRow("x11 backtab has none")
            << Qt::Key_Backtab << Qt::KeyboardModifiers(Qt::ShiftModifier) << ""
            << "";
        QTest::newRow("shift has none")
            << Qt::Key_Shift << Qt::KeyboardModifiers(Qt::ShiftModifier) << ""
            << "";
        QTest::newRow("arrow has none") << Qt::Key_Left << none << ""
                                        << "";
    }
    void key_character() {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, text);
        QFETCH(QString, character);
        QCOMPARE(vantrel::key_character(QKeyEvent(QEvent::KeyPress, key, modifiers, text)),
                 character);
    }

    // With no run_on the window has no open port: nothing reaches the device, yet the field still
    // empties.
    void without_an_open_port_nothing_is_written_and_the_field_empties() {
        QTest::keyClicks(entry(), "hello");
        QTest::keyClick(entry(), Qt::Key_Return);
        QCOMPARE(entry()->text(), QString());
        QCOMPARE(written(), std::string());
    }

    // Return comes after the hang-up, so the write fails, and the field must still hold the typed
    // text.
    void a_failing_write_keeps_the_text() {
        run_on(*device_);
        QTest::keyClicks(entry(), "kept");
        // No event is processed between the hang-up and the write, and the reader is asleep
        // between its passes: the port is still open when the write fails.
        device_->hang_up();
        QTest::keyClick(entry(), Qt::Key_Return);
        QCOMPARE(entry()->text(), QStringLiteral("kept"));
    }

    // The font starts at 20 points and each step is 2. Control or Alt alone with = gives 22 and
    // prints "up", and with - gives 18 and prints "down". Any other modifier set, or another key,
    // leaves 20 and prints nothing.
    void font_zoom_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("fontsize");
        QTest::addColumn<QString>("printed");
        QTest::newRow("control equals")
            << Qt::Key_Equal << Qt::KeyboardModifiers(Qt::ControlModifier) << 22 << "up\n";
        QTest::newRow("alt equals")
            << Qt::Key_Equal << Qt::KeyboardModifiers(Qt::AltModifier) << 22 << "up\n";
        QTest::newRow("control minus")
            << Qt::Key_Minus << Qt::KeyboardModifiers(Qt::ControlModifier) << 18 << "down\n";
        QTest::newRow("alt minus")
            << Qt::Key_Minus << Qt::KeyboardModifiers(Qt::AltModifier) << 18 << "down\n";
        QTest::newRow("control shift equals")
            << Qt::Key_Equal << (Qt::ControlModifier | Qt::ShiftModifier) << 20 << "";
        QTest::newRow("control alt equals")
            << Qt::Key_Equal << (Qt::ControlModifier | Qt::AltModifier) << 20 << "";
        QTest::newRow("meta equals")
            << Qt::Key_Equal << Qt::KeyboardModifiers(Qt::MetaModifier) << 20 << "";
        QTest::newRow("plain equals")
            << Qt::Key_Equal << Qt::KeyboardModifiers(Qt::NoModifier) << 20 << "";
        QTest::newRow("control other key")
            << Qt::Key_A << Qt::KeyboardModifiers(Qt::ControlModifier) << 20 << "";
    }
    // CaptureStdout collects what the key press prints; the window's stored size, the view's point
    // size and the Courier family must all agree.
    void font_zoom() {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, fontsize);
        QFETCH(QString, printed);
        auto* console = widget<vantrel::ConsoleView>("console");
        CaptureStdout out;
        QTest::keyClick(console, key, modifiers);
        QCOMPARE(window_->fontsize(), fontsize);
        QCOMPARE(console->font().pointSize(), fontsize);
        QCOMPARE(console->font().family(), QStringLiteral("Courier"));
        QCOMPARE(QString::fromStdString(out.text()), printed);
    }

    // Three ups take 20 to 26, and one down gives 24. Thirteen more downs take the stored size to
    // 24 − 26 = −2, while the view stays at 2, the last showable size. Two ups bring the stored
    // size back to 2, so the view only reaches 4 on the third. Every down prints, even when the
    // view does not change: 1 + 13 = 14.
    void font_zoom_steps_by_two_and_keeps_the_last_showable_size() {
        auto* console = widget<vantrel::ConsoleView>("console");
        CaptureStdout out;
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(console, Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(console->font().pointSize(), 26);
        QTest::keyClick(console, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(console->font().pointSize(), 24);
        for (int i = 0; i < 13; ++i)
            QTest::keyClick(console, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(window_->fontsize(), -2);
        QCOMPARE(console->font().pointSize(), 2);
        QTest::keyClick(console, Qt::Key_Equal, Qt::ControlModifier);
        QTest::keyClick(console, Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(console->font().pointSize(), 2);
        QTest::keyClick(console, Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(console->font().pointSize(), 4);
        QCOMPARE(QString::fromStdString(out.text()).count(QStringLiteral("down\n")), 14);
    }
};

// QTEST_MAIN supplies main and runs each private slot in turn. The moc include is needed because
// this .cpp file declares a Q_OBJECT class.
QTEST_MAIN(SendingTest)
#include "sending_test.moc"
