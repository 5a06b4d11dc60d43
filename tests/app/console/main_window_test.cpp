/*
 * Tests the serial tool's main window through its widgets, found by object name, with a
 * pseudo-terminal as the device a run reads from and writes to. Each slot builds its window with
 * make_window(), and cleanup() drops it after every test function. run_on() points the port field
 * at the device and waits until bytes left on the line before the run are thrown away. What the
 * window prints is caught with CaptureStdout, and its error dialogs with wait_for_box(). The _data
 * slot's rows feed typed_text_is_what_the_port_gets one at a time.
 */
#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "console/main_window.h"
#include "main_window_fixture.h"
#include "pseudo_terminal/pseudo_terminal.h"
#include "support/capture_stdout.h"
#include "support/device_speeds.h"
#include "support/shown_message_box.h"
#include "view/console_view.h"

using vantrel::MainWindow;
using vantrel::PseudoTerminal;
using vantrel::testing::CaptureStdout;
using vantrel::testing::wait_for_box;

using namespace std::chrono_literals;

class MainWindowTest : public vantrel::testing::MainWindowFixture {
    Q_OBJECT

  private:
    QString console_text() { return widget<vantrel::ConsoleView>("console")->text(); }

    // Selects the field's text and types `text` over it, as a user does.
    static void type_into(QComboBox* field, const QString& text) {
        // The field's completer comes into play with the focus.
        field->window()->activateWindow();
        // Keyboard focus only lands in an active window, so the focus calls below would do nothing
        // before this.
        QVERIFY(QTest::qWaitForWindowActive(field->window()));
        field->setFocus();
        // setFocus() can take effect only after the window system catches up, so this polls until
        // the line edit has it.
        QTRY_VERIFY(field->lineEdit()->hasFocus());
        // Ctrl+A selects the whole field, so the typed text replaces the current item's text
        // instead of being added to it.
        QTest::keyClick(field->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field->lineEdit(), text);
    }

  private slots:
    // Qt Test runs this after every test function, so no window, nor the reader a run started,
    // lasts into the next test.
    void cleanup() { window_.reset(); }

    void typed_text_is_what_the_port_gets_data() {
        // Set type_port to type the path into the port field rather than set it with use_port().
        // Leave rate empty to keep the default rate. opened_at is the speed the port must open at,
        // and offered lists the completions expected below the rate field.
        QTest::addColumn<bool>("type_port");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<long>("opened_at");
        QTest::addColumn<QStringList>("offered");
        // The listed rates are 9600 and 115200.
        QTest::newRow("1") << false << QStringLiteral("1") << 1L << QStringList{"115200"};
        QTest::newRow("11") << false << QStringLiteral("11") << 11L << QStringList{"115200"};
        QTest::newRow("9") << false << QStringLiteral("9") << 9L << QStringList{"9600"};
        QTest::newRow("1152") << false << QStringLiteral("1152") << 1152L << QStringList{"115200"};
        // No listed rate begins with "2", so no popup is shown and the typed rate is used as it
        // is.
        QTest::newRow("2") << false << QStringLiteral("2") << 2L << QStringList{};
        // The only listed port is the device's path plus "-other", so the typed path begins a
        // listed one but must stay as typed; the rate keeps its default of 9600.
        QTest::newRow("a listed port's start") << true << QString() << 9600L << QStringList{};
    }
    // A typed rate, or a typed path that a listed port's begins with, is not completed to the
    // listed one.
    void typed_text_is_what_the_port_gets() {
        QFETCH(bool, type_port);
        QFETCH(QString, rate);
        QFETCH(long, opened_at);
        QFETCH(QStringList, offered);
        PseudoTerminal device;
        const QString path = QString::fromStdString(device.device_path());
        // Lists only a port whose path begins with the device's own path, which is what the last
        // row types.
        make_window({device.device_path() + "-other"});
        if (type_port) {
            type_into(widget<QComboBox>("port"), path);
        } else {
            // Sets the edit text directly, so the completer plays no part in the port.
            use_port(device);
        }
        if (!rate.isEmpty()) {
            auto* baud = widget<QComboBox>("baudrate");
            type_into(baud, rate);
            // The listed rates it begins are offered, below the field.
            QCompleter* completer = baud->completer();
            // The popup must show exactly when some listed rate begins with the typed text.
            QTRY_COMPARE(completer->popup()->isVisible(), !offered.isEmpty());
            QStringList shown;
            // Steps through every completion row to collect what the completer offers, in its
            // order.
            for (int row = 0; row < completer->completionCount(); ++row) {
                completer->setCurrentRow(row);
                shown << completer->currentCompletion();
            }
            if (!offered.isEmpty()) QCOMPARE(shown, offered);
            // The field keeps the typed text, e.g. "1" and not "115200".
            QCOMPARE(baud->currentText(), rate);
        }
        // Capturing starts before the click so the "Connecting" line is caught.
        CaptureStdout out;
        click("run");
        // For the row "1" this expects the device path followed by " at 1 baud".
        QTRY_COMPARE(QString::fromStdString(out.text()),
                     QStringLiteral("Connecting to %1 at %2 baud\n").arg(path).arg(opened_at));
        // Both the input and the output speed read back from the master side must equal opened_at,
        // e.g. {1152, 1152}.
        QTRY_COMPARE(vantrel::testing::device_speeds(device.master()),
                     (vantrel::testing::DeviceSpeeds{opened_at, opened_at}));
    }

    void builds_rows_with_their_texts_and_defaults() {
        auto& window = make_window();
        QCOMPARE(window.windowTitle(), QStringLiteral("Vantrel Serial Tool"));
        auto* baud = widget<QComboBox>("baudrate");
        // Exactly two rates are listed, and the first, 9600, is the one chosen at start.
        QCOMPARE(baud->count(), 2);
        QCOMPARE(baud->itemText(0), QStringLiteral("9600"));
        QCOMPARE(baud->itemText(1), QStringLiteral("115200"));
        QCOMPARE(window.baudrate_var(), std::string("9600"));
        QVERIFY(baud->isEditable());
        QCOMPARE(widget<QPushButton>("run")->text(), QStringLiteral("Run"));
        QCOMPARE(widget<QPushButton>("open_plot")->text(), QStringLiteral("Open Plot"));
        QCOMPARE(widget<QPushButton>("refresh")->text(), QStringLiteral("Refresh"));

        const QList<QAction*> options = widget<QToolButton>("options")->menu()->actions();
        // Autoscroll and Send immediately come first; the options added since follow them.
        QVERIFY(options.size() >= 2);
        QCOMPARE(options[0]->text(), QStringLiteral("Autoscroll"));
        QVERIFY(options[0]->isCheckable() && options[0]->isChecked());
        QCOMPARE(options[1]->text(), QStringLiteral("Send immediately"));
        QVERIFY(options[1]->isCheckable() && !options[1]->isChecked());

        auto* console = widget<vantrel::ConsoleView>("console");
        // Keys typed at the console must leave it empty.
        QTest::keyClicks(console, "typed");  // read-only
        QCOMPARE(console->text(), QString());
        QCOMPARE(console->font().family(), QStringLiteral("Courier"));
        QCOMPARE(console->font().pointSize(), 20);
        // Tested as a bit because a wider policy such as Qt::StrongFocus also contains click
        // focus.
        QVERIFY(console->focusPolicy() & Qt::ClickFocus);
        // No run is on before Run is pressed, and with no ports listed the chosen port is empty.
        QVERIFY(!window.serial_on());
        QCOMPARE(window.port_var(), std::string());
    }

    void tab_visits_the_controls_in_reading_order() {
        make_window();
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        widget<QComboBox>("port")->setFocus();
        QStringList visited;
        // Eight presses, one for each control in the expected order.
        for (int i = 0; i < 8; ++i) {
            QWidget* focused = QApplication::focusWidget();
            // The port field's line edit stands for the port drop-down.
            while (focused && focused->objectName().isEmpty())
                focused = focused->parentWidget();
            // "?" marks a focus with no named widget above it, so lost focus shows in the
            // comparison instead of crashing.
            visited << (focused ? focused->objectName() : QStringLiteral("?"));
            // Tab goes to the widget that really holds focus, which may be the port's line edit
            // and not its named combo box.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(visited, (QStringList{"port", "refresh", "baudrate", "run", "options", "open_plot",
                                       "console", "send"}));
    }

    // A pseudo-terminal's path or a by-id link must show whole, its start not scrolled away.
    void the_port_field_shows_a_long_path_whole() {
        const QString path = QStringLiteral("/dev/serial/by-id/usb-Board_0123456789-if0");
        // The path must be long enough that a narrow field would clip it.
        QVERIFY(path.size() >= 40);
        make_window({path.toStdString()});
        // Waits until the window is on screen so the field's width is final before it is measured.
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QLineEdit* field = widget<QComboBox>("port")->lineEdit();
        QCOMPARE(field->text(), path);
        // The line edit's own inner margin and frame come off its width.
        QVERIFY2(field->fontMetrics().horizontalAdvance(path) <= field->width() - 8,
                 qPrintable(QStringLiteral("%1 px of text in a field %2 px wide")
                                .arg(field->fontMetrics().horizontalAdvance(path))
                                .arg(field->width())));
    }

    void refresh_selects_the_last_listed_port() {
        auto& window = make_window({"/dev/A", "/dev/B", "/dev/C"});
        auto* port = widget<QComboBox>("port");
        QCOMPARE(port->count(), 3);
        QCOMPARE(port->itemText(0), QStringLiteral("/dev/A"));
        QCOMPARE(window.port_var(), std::string("/dev/C"));

        // Choosing the first port by hand must not survive a refresh, which selects the last
        // listed one again.
        port->setCurrentIndex(0);
        QCOMPARE(window.port_var(), std::string("/dev/A"));
        QTest::mouseClick(widget<QPushButton>("refresh"), Qt::LeftButton);
        QCOMPARE(window.port_var(), std::string("/dev/C"));

        // With nothing listed, a refresh empties the drop-down but keeps /dev/C as the chosen
        // port.
        listed_ports_.clear();
        window.refresh_ports();
        QCOMPARE(port->count(), 0);
        QCOMPARE(window.port_var(), std::string("/dev/C"));
    }

    void run_shows_records_and_pause_closes_the_port() {
        auto& window = make_window();
        PseudoTerminal device;
        run_on(device);
        QCOMPARE(widget<QPushButton>("run")->text(), QStringLiteral("Pause"));
        // The tab ends the second record; "later" has no end yet.
        device.write("x: 1\ny: 2\n\tlater");
        // The console shows both lines and one more newline for the tab-ended record, but not
        // "later".
        QTRY_COMPARE(console_text(), QStringLiteral("x: 1\ny: 2\n\n"));
        // The buffer holds the last complete record without its tab.
        QCOMPARE(window.messagebuffer(), std::string("x: 1\ny: 2\n"));

        QTest::mouseClick(widget<QPushButton>("run"), Qt::LeftButton);
        QCOMPARE(widget<QPushButton>("run")->text(), QStringLiteral("Run"));
        // Once the reader has closed the port, what is typed is no longer written.
        QTRY_COMPARE(vantrel::testing::descriptors_on(device), 1);
        QTest::keyClicks(widget<QLineEdit>("send"), "gone");
        QTest::keyClick(widget<QLineEdit>("send"), Qt::Key_Return);
        // Nothing reached the device, and the field is still cleared as after a send.
        QCOMPARE(device.read_available(), std::string());
        QCOMPARE(widget<QLineEdit>("send")->text(), QString());
    }

    void console_text_can_be_selected_and_copied() {
        make_window();
        PseudoTerminal device;
        run_on(device);
        device.write("copy me\n");
        QTRY_COMPARE(console_text(), QStringLiteral("copy me\n"));
        auto* console = widget<vantrel::ConsoleView>("console");
        // The caller owns the returned menu; the unique_ptr deletes it at the end of the test.
        const std::unique_ptr<QMenu> menu(console->create_context_menu());
        QStringList entries;
        for (const QAction* action : menu->actions())
            entries << action->text().remove('&');
        QVERIFY(entries.join(' ').contains(QStringLiteral("Copy")));
        QVERIFY(entries.join(' ').contains(QStringLiteral("Select All")));
        QTest::keyClick(console, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(console, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("copy me\n"));
    }

    void autoscroll_follows_the_end_only_when_on() {
        make_window();
        PseudoTerminal device;
        run_on(device);
        auto* bar = widget<vantrel::ConsoleView>("console")->verticalScrollBar();
        std::string lines;
        // Two hundred lines are more than the view shows, so the scroll bar gets a range, as the
        // next checks confirm.
        for (int i = 0; i < 200; ++i)
            lines += "line " + std::to_string(i) + "\n";
        device.write(lines);
        QTRY_VERIFY(console_text().endsWith(QStringLiteral("line 199\n")));
        QTRY_COMPARE(bar->value(), bar->maximum());
        QVERIFY(bar->maximum() > 0);

        // The first action is Autoscroll, as builds_rows_with_their_texts_and_defaults checks.
        widget<QToolButton>("options")->menu()->actions()[0]->setChecked(false);
        bar->setValue(0);
        device.write(lines);
        QTRY_VERIFY(console_text().count(QStringLiteral("line 199\n")) == 2);
        QCOMPARE(bar->value(), 0);
    }

    void run_without_a_port_reports_and_stays_paused() {
        make_window();
        CaptureStdout out;
        QTest::mouseClick(widget<QPushButton>("run"), Qt::LeftButton);
        // Returns the message box once it is shown, or null.
        QMessageBox* box = wait_for_box();
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("Error"));
        QCOMPARE(box->icon(), QMessageBox::Warning);
        QCOMPARE(box->text(), QStringLiteral("Please select a port."));
        box->accept();
        // After the warning the button reads Pause, and the connecting line has an empty port
        // name, hence two spaces before "at".
        QCOMPARE(widget<QPushButton>("run")->text(), QStringLiteral("Pause"));
        QTRY_COMPARE(QString::fromStdString(out.text()),
                     QStringLiteral("Connecting to  at 9600 baud\n"));
    }

    void a_port_that_fails_to_open_is_reported() {
        make_window({"/dev/no-such-port"});
        QTest::mouseClick(widget<QPushButton>("run"), Qt::LeftButton);
        QMessageBox* box = wait_for_box();
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Failed to open serial port: /dev/no-such-port"));
        QCOMPARE(box->icon(), QMessageBox::Warning);
        box->accept();
        // After a failed open the button reads Pause; one more click turns it back to Run.
        QCOMPARE(widget<QPushButton>("run")->text(), QStringLiteral("Pause"));
        QTest::mouseClick(widget<QPushButton>("run"), Qt::LeftButton);
        QCOMPARE(widget<QPushButton>("run")->text(), QStringLiteral("Run"));
    }

    void device_going_away_ends_the_reader_but_not_the_tool() {
        auto& window = make_window();
        // Catches what is written to std::cerr, where the reader's error on hang-up is expected.
        CaptureStdout err(std::cerr);
        {
            PseudoTerminal device;
            run_on(device);
            device.write("a: 1\n");
            QTRY_COMPARE(console_text(), QStringLiteral("a: 1\n"));
            // Hanging up the device must end the reader; the test waits for its error text, then
            // the block ends and destroys the device.
            device.hang_up();
            QTRY_VERIFY(!err.text().empty());
        }
        QCOMPARE(widget<QPushButton>("run")->text(), QStringLiteral("Pause"));
        // Returns the button to Run so that run_on() below starts a new run.
        QTest::mouseClick(widget<QPushButton>("run"), Qt::LeftButton);

        PseudoTerminal replugged;
        run_on(replugged);
        replugged.write("b: 2\n");
        // The console keeps what the first device sent and adds the new line after it.
        QTRY_COMPARE(console_text(), QStringLiteral("a: 1\nb: 2\n"));
        // A newline-ended record is held without its newline, unlike the tab-ended record in
        // run_shows_records_and_pause_closes_the_port.
        QCOMPARE(window.messagebuffer(), std::string("b: 2"));
    }

    void closing_the_window_asks_to_end_the_process() {
        auto& window = make_window();
        QSignalSpy spy(&window, &MainWindow::close_requested);
        window.close();
        // close() runs synchronously, so the signal has already been emitted once.
        QCOMPARE(spy.count(), 1);
    }
};

// Creates the application and runs every private slot as a test function.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
