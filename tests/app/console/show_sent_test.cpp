#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QToolButton>
#include <chrono>
#include <memory>
#include <string>

#include "console/main_window.h"
#include "main_window_fixture.h"
#include "pseudo_terminal/pseudo_terminal.h"
#include "view/console_view.h"

using vantrel::ConsoleView;
using vantrel::PseudoTerminal;

namespace {

// Space between the frame and the text, as the view leaves it.
constexpr int margin = 4;
// How long a device's bytes may take through a loaded machine's reader and window.
constexpr int device_wait_ms = 30'000;

QAction* option(vantrel::MainWindow& window, const QString& text) {
    for (QAction* action :
         window.findChild<QToolButton*>(QStringLiteral("options"))->menu()->actions()) {
        if (action->text() == text) return action;
    }
    return nullptr;
}

}  // namespace

class ShowSentTest : public vantrel::testing::MainWindowFixture {
    Q_OBJECT

  private:
    std::unique_ptr<PseudoTerminal> device_;

    ConsoleView* console() { return widget<ConsoleView>("console"); }
    QAction* show_sent() { return option(*window_, QStringLiteral("Show Sent")); }
    // Types `text` and Return, and waits until the device has it.
    void send(const std::string& text) {
        QTest::keyClicks(widget<QLineEdit>("send"), QString::fromStdString(text));
        QTest::keyClick(widget<QLineEdit>("send"), Qt::Key_Return);
        QCOMPARE(device_->read(text.size(), std::chrono::milliseconds(device_wait_ms)), text);
    }

  private slots:
    void init() {
        make_window();
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        device_ = std::make_unique<PseudoTerminal>();
        run_on(*device_);
    }
    void cleanup() {
        window_.reset();
        device_.reset();
    }

    void off_by_default_nothing_sent_is_shown() {
        QVERIFY(show_sent() && show_sent()->isCheckable() && !show_sent()->isChecked());
        send("abc");
        device_->write("r: 1\n");
        QTRY_COMPARE_WITH_TIMEOUT(console()->text(), QStringLiteral("r: 1\n"), device_wait_ms);
    }

    // A sent text is a console line of its own, found and copied as any, never a record: the
    // latest record stays the device's.
    void a_sent_text_is_a_line_of_its_own() {
        show_sent()->trigger();
        device_->write("r: 1\n");
        QTRY_COMPARE_WITH_TIMEOUT(window_->messagebuffer(), std::string("r: 1"), device_wait_ms);
        send("hello");
        QTRY_COMPARE_WITH_TIMEOUT(console()->text(), QStringLiteral("r: 1\nhello\n"),
                                  device_wait_ms);
        QCOMPARE(window_->messagebuffer(), std::string("r: 1"));
        QVERIFY(!console()->content().origin(0).sent);
        QVERIFY(console()->content().origin(1).sent);
        device_->write("r: 2\n");
        QTRY_COMPARE_WITH_TIMEOUT(console()->text(), QStringLiteral("r: 1\nhello\nr: 2\n"),
                                  device_wait_ms);
        QTRY_COMPARE_WITH_TIMEOUT(window_->messagebuffer(), std::string("r: 2"), device_wait_ms);
        QVERIFY(!console()->content().origin(2).sent);
        console()->select_all();
        console()->copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("r: 1\nhello\nr: 2\n"));
    }

    // A text sent while the device is in the middle of a line: the console shows whole records,
    // so the sent line comes first and the device's line, once ended, after it, whole.
    void a_line_the_device_has_not_ended_comes_after() {
        show_sent()->trigger();
        device_->write("par");
        // The reader holds the start once it has come onto the line and gone from it (or, taken
        // before the line was first looked at, within two seconds).
        bool came = false;
        static_cast<void>(QTest::qWaitFor(
            [&] {
                const std::size_t waiting = device_->unread();
                came = came || waiting > 0;
                return came && waiting == 0;
            },
            2000));
        QCOMPARE(device_->unread(), std::size_t{0});
        send("x");
        device_->write("tial\n");
        QTRY_COMPARE_WITH_TIMEOUT(console()->text(), QStringLiteral("x\npartial\n"),
                                  device_wait_ms);
    }

    // The sent line in the sent colour, the device's in the text colour, each as Qt draws it.
    void a_sent_line_is_drawn_in_its_own_colour() {
        show_sent()->trigger();
        send("hello");
        device_->write("r: 1\n");
        QTRY_COMPARE_WITH_TIMEOUT(console()->text(), QStringLiteral("hello\nr: 1\n"),
                                  device_wait_ms);
        QVERIFY(console()->sent_colour() != console()->palette().text().color());
        QWidget* viewport = console()->viewport();
        const QImage shown = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QImage expected(shown.size(), QImage::Format_RGB32);
        expected.setDevicePixelRatio(shown.devicePixelRatio());
        expected.fill(console()->palette().base().color());
        {
            QPainter painter(&expected);
            painter.setFont(console()->font());
            painter.setClipRect(0, margin, viewport->width(), viewport->height() - margin);
            const QFontMetrics metrics(console()->font());
            painter.setPen(console()->palette().link().color());
            painter.drawText(QPointF(margin, margin + metrics.ascent()), QStringLiteral("hello"));
            painter.setPen(console()->palette().text().color());
            painter.drawText(QPointF(margin, margin + metrics.ascent() + metrics.lineSpacing()),
                             QStringLiteral("r: 1"));
        }
        QCOMPARE(shown, expected);
    }

    // What was written, as lines: cut at newlines, a newline at the end ending the last line,
    // bytes that are no UTF-8 shown as U+FFFD.
    void sent_bytes_become_lines_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a text") << QByteArray("abc") << QStringLiteral("abc\n");
        QTest::newRow("ended by a newline") << QByteArray("abc\n") << QStringLiteral("abc\n");
        QTest::newRow("ended as boards want") << QByteArray("abc\r\n") << QStringLiteral("abc\r\n");
        QTest::newRow("two lines") << QByteArray("one\ntwo") << QStringLiteral("one\ntwo\n");
        QTest::newRow("a newline alone") << QByteArray("\n") << QStringLiteral("\n");
        QTest::newRow("no UTF-8") << QByteArray("H\xff\x0d")
                                  << QString::fromUtf8("H\xef\xbf\xbd\r\n");
        QTest::newRow("nothing") << QByteArray() << QString();
    }
    void sent_bytes_become_lines() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        console()->append_sent(bytes.toStdString());
        QCOMPARE(console()->text(), shown);
        for (std::size_t i = 0; i + 1 < console()->content().line_count(); ++i)
            QVERIFY(console()->content().origin(i).sent);
    }
};

QTEST_MAIN(ShowSentTest)
#include "show_sent_test.moc"
