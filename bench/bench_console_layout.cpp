// The console view's costs that grow with what it holds: memory per line of text, a font zoom or
// a resize with a million non-ASCII lines, and one record of 20 MB of non-ASCII text.
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "process_usage.h"
#include "view/console_view.h"

using vantrel::ConsoleView;
using vantrel::bench::rss_kib;

namespace {

constexpr long million = 1'000'000;
// What a pass of the reader hands over at a time.
constexpr std::size_t batch_records = 400;

// Shown and painted once, so that the window's own buffers are not counted as the text's.
void show(ConsoleView& view) {
    view.resize(800, 600);
    view.show();
    QApplication::processEvents();
    view.append_records({"t: 0"});
    view.viewport()->repaint();
    QApplication::processEvents();
}

// Appends `count` records as the reader does, following the end.
void feed(ConsoleView& view, long count, const std::string& (*record)(long)) {
    std::vector<std::string> batch;
    for (long index = 0; index < count;) {
        batch.clear();
        for (std::size_t i = 0; i < batch_records && index < count; ++i)
            batch.push_back(record(index++));
        view.append_records(batch);
        view.scroll_to_end();
        QApplication::processEvents();
    }
}

// Seven bytes and a newline, as a board's short readings: "t: 2°C".
const std::string& short_reading(long index) {
    static std::string text;
    text =
        "t: 0\xc2\xb0"
        "C";
    text[3] = static_cast<char>('0' + index % 10);
    return text;
}

const std::string& temperature(long index) {
    static std::string text;
    text = "temp: 2" + std::to_string(index % 10) +
           ".5 \xc2\xb0"
           "C";
    return text;
}

double elapsed_ms(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The console's memory over the bytes of text it holds.
double memory_per_text(long lines) {
    ConsoleView view;
    show(view);
    const long before = rss_kib();
    feed(view, lines, short_reading);
    const auto text = static_cast<double>(view.content().text().size());
    return static_cast<double>(rss_kib() - before) * 1024.0 / text;
}

struct RecordResult {
    double shown_ms = 0;
    double memory_per_size = 0;
    double middle_ms = 0;
};

RecordResult one_huge_record(std::size_t bytes) {
    ConsoleView view;
    show(view);
    std::vector<std::string> records(1);
    while (records[0].size() < bytes)
        records[0] +=
            "temp: 23.5 \xc2\xb0"
            "C ";
    const long before = rss_kib();
    QElapsedTimer timer;
    timer.start();
    view.append_records(records);
    view.scroll_to_end();
    view.viewport()->repaint();
    RecordResult result;
    result.shown_ms = elapsed_ms(timer);
    result.memory_per_size =
        static_cast<double>(rss_kib() - before) * 1024.0 / static_cast<double>(records[0].size());
    timer.restart();
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2);
    view.viewport()->repaint();
    result.middle_ms = elapsed_ms(timer);
    return result;
}

// The longest of several zooms and resizes, each until the view is painted again.
double longest_zoom_or_resize(long lines) {
    ConsoleView view;
    show(view);
    feed(view, lines, temperature);
    double longest = 0;
    QElapsedTimer timer;
    const auto measure = [&](const char* what, auto&& action) {
        timer.start();
        action();
        QApplication::processEvents();
        view.viewport()->repaint();
        const double ms = elapsed_ms(timer);
        std::printf("  %s: %.1f ms\n", what, ms);
        longest = std::max(longest, ms);
    };
    for (const int points : {22, 26, 14, 20})
        measure(qPrintable(QStringLiteral("zoom to %1 pt").arg(points)),
                [&] { view.set_font_size(points); });
    for (const int width : {600, 140, 1000, 800})
        measure(qPrintable(QStringLiteral("resize to %1 px").arg(width)),
                [&] { view.resize(width, 600); });
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2);
    QApplication::processEvents();
    measure("zoom to 24 pt in the middle", [&] { view.set_font_size(24); });
    measure("resize to 300 px in the middle", [&] { view.resize(300, 600); });
    return longest;
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);

    const double memory = memory_per_text(million);
    std::printf("a million lines of 8 bytes: %.2f bytes of memory per byte of text\n", memory);

    const std::size_t record_bytes = 20 * 1024 * 1024;
    const RecordResult record = one_huge_record(record_bytes);
    std::printf(
        "one 20 MB non-ASCII record: shown in %.1f ms, %.2f times its size in memory; "
        "its middle shown in %.1f ms\n",
        record.shown_ms, record.memory_per_size, record.middle_ms);

    std::printf(
        "a million lines such as \"temp: 23.5 \xc2\xb0"
        "C\", at the end:\n");
    const double longest = longest_zoom_or_resize(million);

    std::printf("target console_memory_per_text_byte: %.2f (goal <= 1.5)\n", memory);
    std::printf("target console_zoom_or_resize_ms: %.1f (goal <= 50)\n", longest);
    std::printf("target console_huge_record_shown_ms: %.1f (goal <= 500)\n", record.shown_ms);
    std::printf("target console_huge_record_memory_per_size: %.2f (goal <= 3)\n",
                record.memory_per_size);
    return 0;
}
