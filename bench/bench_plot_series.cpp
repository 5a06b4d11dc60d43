// The plot window with many series: a register dump of `name: value` lines, one record every
// 10 ms from a feeding thread, as the plot bridge gives them. For each series count: how long
// the GUI takes to answer (an event posted from another thread at random moments, until it is
// handled), how long adding every series (until a frame shows them all), removing them and
// closing the window take, and how much memory the plot holds, on an 800 x 400 window
// (offscreen) with a history of 100. Adding is also given in the GUI thread's CPU time, which
// other processes on the machine do not stretch, and so is the share of a core that the plot
// takes while it is shown and fed. The median and p95 answers are those of the 3 s the series
// are shown; the longest counts from before the series' arrival.
#include <malloc.h>
#include <time.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <random>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "model/number_format.h"
#include "process_usage.h"
#include "widget/plot.h"
#include "widget/plot_canvas.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double measured_s = 3;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double thread_cpu_ms() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Records of `series` lines such as "reg_01a3: 2048.5", each series a slow sine with noise.
std::vector<std::string> register_dumps(int series, int count) {
    std::mt19937 random(42);
    std::normal_distribution<double> noise(0, 1);
    std::vector<std::string> records;
    for (int k = 0; k < count; ++k) {
        std::string record;
        for (int s = 0; s < series; ++s) {
            char label[16];
            std::snprintf(label, sizeof label, "reg_%04x", s);
            const double value =
                2048 + 1000 * std::sin(k * 0.05 + s * 0.7) + 20 * noise(random) + s;
            record += std::string(label) + ": " +
                      vantrel::format_shortest(std::round(value * 10) / 10) + "\n";
        }
        records.push_back(std::move(record));
    }
    return records;
}

// Receives the probes: each carries the moment it was posted.
class Probe : public QObject {
  public:
    struct Event : QEvent {
        explicit Event(Clock::time_point at) : QEvent(QEvent::User), posted(at) {}
        Clock::time_point posted;
    };

    bool event(QEvent* event) override {
        if (event->type() != QEvent::User) return QObject::event(event);
        delays.push_back(ms_since(static_cast<Event*>(event)->posted));
        return true;
    }

    std::vector<double> delays;
};

class NullBuffer : public std::streambuf {
  protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char* /*s*/, std::streamsize n) override { return n; }
};

void run_loop_for(double ms) {
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(ms), &loop, &QEventLoop::quit);
    loop.exec();
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(),
                     values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

double percentile_95(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() * 95 / 100];
}

struct Figures {
    int series;
    double add_ms;
    double add_cpu_ms;
    double answer_median_ms;
    double answer_95_ms;
    double answer_longest_ms;
    double shown_cpu_percent;
    double remove_ms;
    double close_ms;
    double memory_mb;
};

// Runs the events until `done` holds.
template <typename Done>
void run_until(Done done) {
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
}

Figures measure(int series) {
    const std::vector<std::string> records = register_dumps(series, 64);
    malloc_trim(0);
    const long idle_kib = vantrel::bench::rss_kib();
    auto window = std::make_unique<QWidget>();
    auto* plot = new vantrel::Plot(window.get());
    auto* canvas = plot->findChild<vantrel::PlotCanvas*>();
    window->show();
    QApplication::processEvents();
    // How many series the last frame built shows: all of the table's once the last one's curve
    // is placed.
    std::size_t shown = 0;
    QObject::connect(canvas, &vantrel::PlotCanvas::frame_built, canvas, [&] {
        const vantrel::PlotModel& model = plot->model();
        const std::size_t count = model.table().size();
        shown = count > 0 && !model.items()[model.curve(count - 1)].points.empty() ? count : 0;
    });

    Figures f{series, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Fed every 10 ms, probed at random moments from another thread, from before the series
    // come until they have been shown for a while.
    Probe probe;
    std::atomic<bool> stop{false};
    const double cpu_start = thread_cpu_ms();
    auto start = Clock::now();
    std::thread feed([&] {
        auto next = Clock::now();
        for (std::size_t k = 0; !stop; ++k) {
            plot->inbox()->set(records[k % records.size()]);
            next += std::chrono::milliseconds(10);
            std::this_thread::sleep_until(next);
        }
    });
    std::thread prober([&] {
        std::mt19937 random(7);
        std::uniform_int_distribution<int> gap_ms(20, 80);
        while (!stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(gap_ms(random)));
            QCoreApplication::postEvent(&probe, new Probe::Event(Clock::now()));
        }
    });
    // Adding: from the first record until a frame shows every series.
    run_until([&] { return shown == static_cast<std::size_t>(series); });
    f.add_ms = ms_since(start);
    f.add_cpu_ms = thread_cpu_ms() - cpu_start;
    QCoreApplication::sendPostedEvents(&probe);
    const std::vector<double> adding = std::move(probe.delays);
    probe.delays.clear();

    // Running.
    const double shown_cpu_start = vantrel::bench::cpu_seconds();
    run_loop_for(measured_s * 1000);
    f.shown_cpu_percent = (vantrel::bench::cpu_seconds() - shown_cpu_start) / measured_s * 100;
    f.memory_mb = static_cast<double>(vantrel::bench::rss_kib() - idle_kib) / 1024;
    stop = true;
    feed.join();
    prober.join();
    QCoreApplication::sendPostedEvents(&probe);
    f.answer_median_ms = median(probe.delays);
    f.answer_95_ms = percentile_95(probe.delays);
    f.answer_longest_ms = *std::max_element(probe.delays.begin(), probe.delays.end());
    if (!adding.empty()) {
        f.answer_longest_ms =
            std::max(f.answer_longest_ms, *std::max_element(adding.begin(), adding.end()));
    }

    // Removing: a record with another label takes every series away.
    start = Clock::now();
    plot->set("other: 1");
    run_until([&] { return shown == 1; });
    f.remove_ms = ms_since(start);

    // Closing, with the series back.
    plot->set(records[0]);
    run_until([&] { return shown == static_cast<std::size_t>(series); });
    start = Clock::now();
    window.reset();
    f.close_ms = ms_since(start);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // The plot's diagnostic lines ("added new series: ...") would swamp the figures.
    NullBuffer discard;
    std::streambuf* const standard_output = std::cout.rdbuf(&discard);

    // Once first, so that what Qt sets up for any window counts as the idle tool's.
    measure(1);
    std::printf("800 x 400 window (offscreen), history 100, a record every 10 ms\n");
    std::printf("%6s %9s %12s %14s %11s %12s %9s %8s %9s %8s\n", "series", "add ms", "add CPU ms",
                "answer med ms", "answer p95", "longest ms", "remove ms", "close ms", "memory MB",
                "CPU %");
    std::vector<Figures> all;
    for (const int series : {100, 500, 1000, 2000, 5000, 50000}) {
        const Figures f = measure(series);
        std::printf("%6d %9.1f %12.1f %14.1f %11.1f %12.1f %9.1f %8.1f %9.1f %8.1f\n", f.series,
                    f.add_ms, f.add_cpu_ms, f.answer_median_ms, f.answer_95_ms, f.answer_longest_ms,
                    f.remove_ms, f.close_ms, f.memory_mb, f.shown_cpu_percent);
        all.push_back(f);
    }
    const Figures& at_1000 = all[2];
    const Figures& at_2000 = all[3];
    const Figures& at_5000 = all[4];
    const Figures& at_50000 = all[5];
    std::printf("target plot_2000_series_answer_median_ms: %.1f (goal <= 100)\n",
                at_2000.answer_median_ms);
    std::printf("target plot_5000_series_answer_median_ms: %.1f (goal <= 250)\n",
                at_5000.answer_median_ms);
    for (const Figures* f : {&at_2000, &at_5000}) {
        std::printf("target plot_%d_series_add_ms: %.1f (goal <= 1000)\n", f->series, f->add_ms);
        std::printf("target plot_%d_series_remove_ms: %.1f (goal <= 1000)\n", f->series,
                    f->remove_ms);
        std::printf("target plot_%d_series_close_ms: %.1f (goal <= 1000)\n", f->series,
                    f->close_ms);
    }
    std::printf("target plot_5000_series_memory_mb: %.1f (goal <= 100)\n", at_5000.memory_mb);
    std::printf("target plot_50000_series_answer_longest_ms: %.1f (goal <= 250)\n",
                at_50000.answer_longest_ms);
    std::printf("target plot_50000_series_memory_mb: %.1f (goal <= 300)\n", at_50000.memory_mb);
    std::printf("target plot_50000_series_shown_cpu_to_1000: %.2f (goal <= 4)\n",
                at_50000.shown_cpu_percent / at_1000.shown_cpu_percent);
    std::cout.rdbuf(standard_output);
    return 0;
}
