#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QStringDecoder>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <memory>
#include <random>
#include <thread>

#include "console/main_window.h"
#include "main_window_fixture.h"
#include "pseudo_terminal/pseudo_terminal.h"
#include "support/capture_stdout.h"
#include "support/thread_count.h"
#include "view/console_view.h"

using vantrel::MainWindow;
using vantrel::PseudoTerminal;
using vantrel::testing::CaptureStdout;
using vantrel::testing::descriptors_on;
using vantrel::testing::thread_count;

namespace {

long rss_kib() {
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toLong();
    }
    return 0;
}

// Plays a device that sends as fast as the pseudo-terminal takes it, until stopped.
class Flood {
  public:
    Flood(PseudoTerminal& device, std::function<std::string()> next) {
        thread_ = std::thread([this, &device, next = std::move(next)] {
            try {
                while (!stop_) {
                    std::string bytes = next();
                    std::string_view left = bytes;
                    while (!stop_ && !left.empty()) {
                        left.remove_prefix(
                            device.write_within(left, std::chrono::milliseconds(20)));
                    }
                }
            } catch (const std::exception&) {
                // The test hung the device up under the writer.
            }
        });
    }
    ~Flood() {
        stop_ = true;
        thread_.join();
    }

  private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace

// Faults a serial tool meets: a device that floods, that goes away, that sends garbage, and a
// user who presses Run and Pause as fast as the window lets them.
class ReliabilityTest : public vantrel::testing::MainWindowFixture {
    Q_OBJECT

  private:
    // The GUI loop answers within `limit` ms.
    bool responsive(int limit_ms = 500) {
        bool answered = false;
        QTimer::singleShot(0, [&] { answered = true; });
        QElapsedTimer waited;
        waited.start();
        while (!answered && waited.elapsed() < limit_ms)
            QCoreApplication::processEvents();
        return answered;
    }

  private slots:
    void init() { make_window(); }
    void cleanup() { window_.reset(); }

    void quick_run_pause_toggles_while_the_device_floods() {
        CaptureStdout out;
        PseudoTerminal device;
        use_port(device);
        {
            long index = 0;
            Flood flood(device, [&] { return "x: " + std::to_string(index++) + "\n"; });
            const std::size_t threads = thread_count();
            for (int press = 1; press <= 1000; ++press) {
                click("run");
                QCOMPARE(widget<QPushButton>("run")->text(),
                         press % 2 ? QStringLiteral("Pause") : QStringLiteral("Run"));
                QCoreApplication::processEvents();
            }
            QVERIFY(responsive());
            QVERIFY(!window_->serial_on());
            // Every run's reader starts, however late, sees its own Pause and closes its own
            // port: none is left holding the device.
            QTRY_COMPARE_WITH_TIMEOUT(
                QString::fromStdString(out.text()).count(QStringLiteral("Connecting to")), 500,
                10000);
            QTRY_COMPARE_WITH_TIMEOUT(descriptors_on(device), 1, 5000);
            // Once every reader's thread has ended, none can open the device any more.
            QTRY_VERIFY_WITH_TIMEOUT(thread_count() <= threads, 10000);
            QCOMPARE(descriptors_on(device), 1);
        }
        QCOMPARE(widget<QPushButton>("run")->text(), QStringLiteral("Run"));
    }

    void device_gone_mid_run_leaves_no_descriptor_behind() {
        CaptureStdout err(std::cerr);
        {
            PseudoTerminal device;
            use_port(device);
            long index = 0;
            click("run");
            {
                Flood flood(device, [&] { return "y: " + std::to_string(index++) + "\n"; });
                QTRY_VERIFY(!window_->messagebuffer().empty());
                device.hang_up();
            }
            QTRY_VERIFY(!err.text().empty());
            QVERIFY(responsive());
            QTRY_COMPARE(descriptors_on(device), 0);
        }
        QCOMPARE(widget<QPushButton>("run")->text(), QStringLiteral("Pause"));
        click("run");
        QCOMPARE(widget<QPushButton>("run")->text(), QStringLiteral("Run"));
    }

    void random_bytes_at_full_speed_keep_the_tool_working() {
        PseudoTerminal device;
        use_port(device);
        const long rss_before = rss_kib();
        click("run");
        std::mt19937 random(12345);
        {
            Flood flood(device, [&] {
                std::string bytes(4096, '\0');
                for (char& b : bytes)
                    b = static_cast<char>(random() & 0xff);
                return bytes;
            });
            QElapsedTimer running;
            running.start();
            while (running.elapsed() < 10000)
                QVERIFY(responsive(200));
        }
        // Whatever arrived is valid text; the console shows it and the window still answers.
        // (Random bytes hold the valid encoding of U+FFFD itself now and then: what is shown is
        // checked as bytes.)
        const std::string_view shown = widget<vantrel::ConsoleView>("console")->content().text();
        QVERIFY(!shown.empty());
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = utf8.decode(QByteArrayView(shown.data(), shown.size()));
        QVERIFY(!utf8.hasError());
        click("run");
        qInfo("memory after 10 s of random bytes: %ld KiB more", rss_kib() - rss_before);
    }

    // More than the driver holds and more than one hand-over to the window: nothing lost,
    // nothing out of order, and the window answers all along.
    void a_five_megabyte_burst_arrives_whole_and_in_order() {
        PseudoTerminal device;
        run_on(device);
        std::string burst;
        long records = 0;
        while (burst.size() < 5'000'000)
            burst += "n: " + std::to_string(records++) + "\n";
        std::thread device_side([&] { device.write(burst); });
        QElapsedTimer waited;
        waited.start();
        const std::string last = "n: " + std::to_string(records - 1);
        while (window_->messagebuffer() != last && waited.elapsed() < 60000)
            QVERIFY(responsive(1000));
        device_side.join();
        QCOMPARE(window_->messagebuffer(), last);
        const vantrel::ConsoleText& shown = widget<vantrel::ConsoleView>("console")->content();
        QCOMPARE(static_cast<long>(shown.line_count()), records + 1);  // and the open line
        QCOMPARE(shown.text().substr(0, burst.size()), burst);
        click("run");
    }

    void a_megabyte_record_keeps_the_window_responsive() {
        PseudoTerminal device;
        use_port(device);
        const long rss_before = rss_kib();
        run();
        // About what a pseudo-terminal carries in ten seconds of polling.
        const std::string chunk(64 * 1024, 'z');
        for (int i = 0; i < 16; ++i) {
            device.write(chunk);
            QVERIFY(responsive(200));
        }
        device.write("\n");
        QTRY_VERIFY_WITH_TIMEOUT(window_->messagebuffer().size() == 16 * chunk.size(), 30000);
        QVERIFY(responsive());
        click("run");
        qInfo("memory after a 1 MiB record: %ld KiB more", rss_kib() - rss_before);
    }
};

QTEST_MAIN(ReliabilityTest)
#include "reliability_test.moc"
