/*
 * Tests that a failed Run shows an Error box whose informative text repeats, word for word, what
 * the tool printed to standard output after its connecting line. The data function gives three
 * failures: a path with no device, a rate that is not a number, and a pseudo-terminal the test
 * itself already holds open through a SerialPort. The test function fills the port and rate
 * fields, clicks Run, waits for the box and compares it with the captured output. A second test
 * checks that with no port chosen the box carries no informative text. Each test accepts the box
 * and clicks Run once more before cleanup drops the window.
 */
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "console/main_window.h"
#include "main_window_fixture.h"
#include "pseudo_terminal/pseudo_terminal.h"
#include "serial/serial_port.h"
#include "support/capture_stdout.h"
#include "support/shown_message_box.h"

using vantrel::PseudoTerminal;
using vantrel::SerialPort;
using vantrel::testing::CaptureStdout;
using vantrel::testing::wait_for_box;

// A user who started the tool from the desktop sees no standard output: the box gives the
// reason too, below its text, in the words printed there.
class ErrorBoxTest : public vantrel::testing::MainWindowFixture {
    Q_OBJECT

  private slots:
    void cleanup() { window_.reset(); }

    void the_box_gives_the_reason_below_its_text_data() {
        QTest::addColumn<QString>("port");  // empty: a pseudo-terminal that another holds
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("words");
        QTest::newRow("missing") << "/dev/no-such-port"
                                 << "9600" << QString::fromLocal8Bit(std::strerror(ENOENT));
        QTest::newRow("no rate") << "/dev/no-such-port"
                                 << "fast"
                                 << "not a baud rate";
        // The empty port is replaced in the test by the pseudo-terminal's own path, so the row
        // need not know it.
        QTest::newRow("held by another") << ""
                                         << "9600"
                                         << "Another program has the port open";
    }
    void the_box_gives_the_reason_below_its_text() {
        QFETCH(QString, port);
        QFETCH(QString, rate);
        QFETCH(QString, words);
        PseudoTerminal device;
        // The holder is declared after the device and lives to the end of the test, so the port
        // stays held while the window tries to open it.
        std::optional<SerialPort> holder;
        if (port.isEmpty()) {
            port = QString::fromStdString(device.device_path());
            holder.emplace(device.device_path(), 9600);
        }
        make_window();
        widget<QComboBox>("port")->setEditText(port);
        widget<QComboBox>("baudrate")->setCurrentText(rate);
        // Captured only from the click onward, so the first line printed is the connecting line.
        CaptureStdout out;
        click("run");
        QMessageBox* box = wait_for_box();
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("Error"));
        QCOMPARE(box->text(), QStringLiteral("Failed to open serial port: %1").arg(port));
        const QString printed = QString::fromStdString(out.text());
        // What follows the connecting line, without the last line's end.
        const QString reason = printed.mid(printed.indexOf(QLatin1Char('\n')) + 1).chopped(1);
        // For printed text "L1\nR\n" the reason is "R": everything after the first line end, less
        // the final one.
        QCOMPARE(box->informativeText(), reason);
        QVERIFY2(reason.contains(words), qPrintable(reason));
        box->accept();
        click("run");
    }

    void no_port_selected_has_no_reason_to_give() {
        make_window();
        click("run");
        QMessageBox* box = wait_for_box();
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Please select a port."));
        QCOMPARE(box->informativeText(), QString());
        box->accept();
        click("run");
    }
};

QTEST_MAIN(ErrorBoxTest)
#include "error_box_test.moc"
