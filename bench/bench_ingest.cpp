// Ingest through the real reader thread into the real console, with a pseudo-terminal peer in a
// child process playing the device. Prints what reaches the console, the tool's CPU cost, the
// longest stall of the GUI loop, and the console's memory and append cost over a million records;
// each on plain records and on records as boards send them. Then the same with the console logged
// to a file, at 10 MB/s: what reaches the file, byte for byte, and the GUI's longest stall.
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "console/main_window.h"
#include "process_usage.h"
#include "pseudo_terminal/pseudo_terminal.h"
#include "view/console_view.h"

using namespace std::chrono;
using vantrel::PseudoTerminal;

using vantrel::bench::cpu_seconds;
using vantrel::bench::rss_kib;

namespace {

constexpr std::size_t record_size = 40;
// What the window appends to its console at a time.
constexpr std::size_t window_piece_records = 256;

// Plain records end in "\n"; a board's println ends them in "\r\n", after a unit such as °C.
enum class Form { plain, board };

const char* name_of(Form form) {
    return form == Form::board ? "board records" : "plain records";
}

std::string record(long index, Form form) {
    const std::string_view tail = form == Form::board ? " \u00b0C\r\n" : "\n";
    std::string text = "record " + std::to_string(index);
    text.resize(record_size - tail.size(), '.');
    return text.append(tail);
}

// Writes `count` records (or records for `seconds`) paced at `bytes_per_second` (0: as fast as
// the pty takes them), from a child process, so that its CPU is not the tool's.
pid_t start_device(PseudoTerminal& device, double seconds, double bytes_per_second, Form form) {
    const pid_t child = fork();
    if (child != 0) return child;
    const auto start = steady_clock::now();
    long index = 0;
    std::string batch;
    while (steady_clock::now() - start < duration<double>(seconds)) {
        if (bytes_per_second > 0) {
            // The records due by now in one write: a fast pace is not held back by a system call
            // per record.
            const auto due_at = [&](long i) {
                return start + duration_cast<steady_clock::duration>(duration<double>(
                                   static_cast<double>(i) * record_size / bytes_per_second));
            };
            std::this_thread::sleep_until(due_at(index));
            batch.clear();
            const auto now = steady_clock::now();
            do {
                batch += record(index++, form);
            } while (due_at(index) <= now);
            device.write(batch);
        } else {
            batch.clear();
            for (int i = 0; i < 100; ++i)
                batch += record(index++, form);
            device.write(batch);
        }
    }
    device.write("end\n");
    _exit(0);
}

struct IngestResult {
    long records = 0;
    double seconds = 0;
    double cpu = 0;
    double longest_stall_ms = 0;
    bool all_arrived = false;
};

// Whole lines: the console always ends in an open, empty one.
long console_lines(const vantrel::ConsoleView* console) {
    return static_cast<long>(console->content().line_count()) - 1;
}

// With `log`, the console is logged to that file from before Run.
IngestResult ingest(double seconds, double bytes_per_second, Form form,
                    const std::optional<QString>& log = std::nullopt) {
    vantrel::MainWindow window([] { return std::vector<std::string>{}; });
    window.show();
    if (log) window.log_to(*log);
    auto* console = window.findChild<vantrel::ConsoleView*>(QStringLiteral("console"));
    PseudoTerminal device;
    window.findChild<QComboBox*>(QStringLiteral("port"))
        ->setEditText(QString::fromStdString(device.device_path()));
    window.findChild<QPushButton*>(QStringLiteral("run"))->click();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 200)
        QApplication::processEvents(QEventLoop::AllEvents, 10);

    // The GUI loop's stalls: the longest gap between ticks of a fast timer, beyond its interval.
    double longest_gap_ms = 0;
    QElapsedTimer gap;
    gap.start();
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        longest_gap_ms = std::max(longest_gap_ms, static_cast<double>(gap.nsecsElapsed()) / 1e6);
        gap.restart();
    });
    heartbeat.start(5);

    const double cpu_before = cpu_seconds();
    QElapsedTimer wall;
    wall.start();
    const pid_t child = start_device(device, seconds, bytes_per_second, form);
    IngestResult result;
    // Wait for the device's last line, "end", with a generous allowance for the backlog.
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (window.messagebuffer() == "end" || wall.elapsed() > (seconds + 20) * 1000) loop.quit();
    });
    check.start(20);
    loop.exec();
    result.seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    result.cpu = cpu_seconds() - cpu_before;
    heartbeat.stop();
    waitpid(child, nullptr, 0);
    result.records = console_lines(console) - 1;  // less the "end" line
    // Every record, once and in order.
    result.all_arrived = window.messagebuffer() == "end";
    for (long index = 0; result.all_arrived && index < result.records; ++index) {
        const std::string shown(console->content().line(static_cast<std::size_t>(index)));
        result.all_arrived = shown + "\n" == record(index, form);
    }
    result.longest_stall_ms = std::max(0.0, longest_gap_ms - 5.0);
    window.findChild<QPushButton*>(QStringLiteral("run"))->click();
    // Closing writes out what the log still keeps, as the tool does before it ends.
    window.close();
    return result;
}

struct AppendResult {
    double first_ns_per_record = 0;
    double last_ns_per_record = 0;
    double bytes_per_record = 0;
};

// Feeds the console view directly, in batches of the size one pass hands over.
AppendResult append_million(std::size_t batch_records, Form form) {
    vantrel::ConsoleView view;
    view.show();
    const long total = 1'000'000;
    std::vector<std::string> batch;
    AppendResult result;
    long last_start = 0;
    const long rss_before = rss_kib();
    auto start = steady_clock::now();
    for (long index = 0; index < total;) {
        batch.clear();
        for (std::size_t i = 0; i < batch_records && index < total; ++i) {
            std::string text = record(index++, form);
            text.pop_back();
            batch.push_back(std::move(text));
        }
        view.append_records(batch);
        view.scroll_to_end();
        QApplication::processEvents();
        if (index >= 100'000 && result.first_ns_per_record == 0) {
            result.first_ns_per_record =
                static_cast<double>(
                    duration_cast<nanoseconds>(steady_clock::now() - start).count()) /
                static_cast<double>(index);
        }
        if (index >= 900'000 && last_start == 0) {
            start = steady_clock::now();
            last_start = index;
        }
    }
    result.last_ns_per_record =
        static_cast<double>(duration_cast<nanoseconds>(steady_clock::now() - start).count()) /
        static_cast<double>(total - last_start);
    result.bytes_per_record = static_cast<double>(rss_kib() - rss_before) * 1024.0 / total;
    return result;
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);

    // Each measure on plain records and on a board's; the goals are for the board's.
    struct Figures {
        IngestResult paced;
        IngestResult flood;
        double flood_bytes_per_s = 0;
        AppendResult append;
    };
    Figures board;
    for (const Form form : {Form::plain, Form::board}) {
        Figures f;
        f.paced = ingest(10, 11520, form);
        f.flood = ingest(10, 0, form);
        for (const auto& [name, r] : {std::pair{"(a) paced at 115200 baud", f.paced},
                                      std::pair{"(b) as fast as the pty takes", f.flood}}) {
            const double mb = static_cast<double>(r.records) * record_size / 1e6;
            std::printf(
                "%s, %s: %ld records in %.2f s = %.0f records/s, %.0f bytes/s; all arrived: %s; "
                "CPU %.2f s = %.2f s per MB; longest GUI stall %.1f ms\n",
                name, name_of(form), r.records, r.seconds,
                static_cast<double>(r.records) / r.seconds,
                static_cast<double>(r.records) * record_size / r.seconds,
                r.all_arrived ? "yes" : "no", r.cpu, r.cpu / mb, r.longest_stall_ms);
        }
        f.flood_bytes_per_s = static_cast<double>(f.flood.records) * record_size / f.flood.seconds;

        f.append = append_million(window_piece_records, form);
        std::printf(
            "console append, %s, batches of %zu: records 1-100000 %.0f ns each, 900001-1000000 "
            "%.0f ns each; memory %.0f bytes per record = %.1f MB per million records\n",
            name_of(form), window_piece_records, f.append.first_ns_per_record,
            f.append.last_ns_per_record, f.append.bytes_per_record, f.append.bytes_per_record);
        if (form == Form::board) board = f;
    }

    // Logged at 10 MB/s: every byte the console shows, in the file; what arrives at that pace
    // without the log is the yardstick for what the log costs.
    const IngestResult unlogged = ingest(5, 10e6, Form::board);
    const double unlogged_bytes_per_s =
        static_cast<double>(unlogged.records) * record_size / unlogged.seconds;
    std::printf(
        "(c) paced at 10 MB/s, board records, no log: %ld records in %.2f s = %.0f bytes/s; all "
        "arrived: %s; CPU %.2f s; longest GUI stall %.1f ms\n",
        unlogged.records, unlogged.seconds, unlogged_bytes_per_s,
        unlogged.all_arrived ? "yes" : "no", unlogged.cpu, unlogged.longest_stall_ms);
    const QTemporaryDir folder;
    const QString log_path = folder.filePath(QStringLiteral("ingest.log"));
    const IngestResult logged = ingest(5, 10e6, Form::board, log_path);
    std::string expected;
    expected.reserve(static_cast<std::size_t>(logged.records + 1) * record_size);
    for (long index = 0; index < logged.records; ++index)
        expected += record(index, Form::board);
    expected += "end\n";
    QFile log_file(log_path);
    const bool log_read = log_file.open(QIODevice::ReadOnly);
    const QByteArray in_file = log_file.readAll();
    const bool log_complete =
        logged.all_arrived && log_read &&
        std::string_view(in_file.constData(), static_cast<std::size_t>(in_file.size())) == expected;
    const double logged_bytes_per_s =
        static_cast<double>(logged.records) * record_size / logged.seconds;
    std::printf(
        "(d) paced at 10 MB/s, board records, logged to a file: %ld records in %.2f s = %.0f "
        "bytes/s; all arrived: %s; file %lld bytes, every byte as shown: %s; CPU %.2f s; longest "
        "GUI stall %.1f ms\n",
        logged.records, logged.seconds, logged_bytes_per_s, logged.all_arrived ? "yes" : "no",
        static_cast<long long>(in_file.size()), log_complete ? "yes" : "no", logged.cpu,
        logged.longest_stall_ms);

    const bool all = board.paced.all_arrived && board.flood.all_arrived;
    std::printf("target every_record_reaches_console: %d (goal >= 1)\n", all ? 1 : 0);
    std::printf("target flood_bytes_per_s: %.0f (goal >= 1000000)\n", board.flood_bytes_per_s);
    std::printf("target longest_gui_stall_ms: %.1f (goal <= 50)\n",
                std::max(board.paced.longest_stall_ms, board.flood.longest_stall_ms));
    std::printf("target console_append_cost_ratio: %.2f (goal <= 1.5)\n",
                board.append.last_ns_per_record / board.append.first_ns_per_record);
    std::printf("target logged_every_byte: %d (goal >= 1)\n", log_complete ? 1 : 0);
    std::printf("target logged_to_unlogged_bytes_per_s: %.2f (goal >= 0.9)\n",
                logged_bytes_per_s / unlogged_bytes_per_s);
    std::printf("target longest_gui_stall_ms_logging: %.1f (goal <= 50)\n",
                logged.longest_stall_ms);
    return 0;
}
