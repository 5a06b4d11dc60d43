// What telling a screen reader about new records costs: the console fed 1,000 records a second,
// as the reader hands them over, with accessibility active, and the time its announcements take
// (a text-inserted event of what came since, the caret moved to the end) at their rate of one
// each interval. Run it in a session with an accessibility bus, where Qt's accessibility is on,
// and with a screen reader's listener there, so that Qt's bridge sends each event on the bus
// (bench/text_listener.py, started in the same session a moment before).
#include <time.h>
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "view/console_announcer.h"
#include "view/console_view.h"

namespace {

// CPU time of this thread, in microseconds: what the announcement costs, whatever else the
// machine runs meanwhile.
double thread_cpu_us() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

}  // namespace

int main(int argc, char* argv[]) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    vantrel::ConsoleView view;
    view.resize(800, 600);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) return 1;
    // The bus says whether a screen reader may listen, a moment after the start.
    QElapsedTimer waited;
    waited.start();
    while (!QAccessible::isActive() && waited.elapsed() < 10000)
        QTest::qWait(50);
    if (!QAccessible::isActive()) {
        std::fprintf(stderr, "accessibility is not active: run in an accessibility session\n");
        return 1;
    }
    auto* announcer = view.findChild<vantrel::ConsoleAnnouncer*>();
    constexpr int rate = 1000;
    constexpr int per_interval = rate * vantrel::ConsoleAnnouncer::interval_ms / 1000;
    constexpr int intervals = 200;
    long number = 0;
    // Half a million records already shown: the text's index is long, as in a long session.
    for (int i = 0; i < 1000; ++i) {
        std::vector<std::string> records;
        for (int k = 0; k < 500; ++k, ++number)
            records.push_back("y0: " + std::to_string(number) + "\ny1: 0.25\ny2: -1.5\n");
        view.append_records(records);
    }
    view.scroll_to_end();
    announcer->announce();
    std::vector<double> costs;
    for (int i = 0; i < intervals; ++i) {
        std::vector<std::string> records;
        for (int k = 0; k < per_interval; ++k, ++number)
            records.push_back("y0: " + std::to_string(number) + "\ny1: 0.25\ny2: -1.5\n");
        view.append_records(records);
        view.scroll_to_end();
        const double before = thread_cpu_us();
        announcer->announce();
        costs.push_back(thread_cpu_us() - before);
    }
    std::sort(costs.begin(), costs.end());
    double total_us = 0;
    for (const double cost : costs)
        total_us += cost;
    const double mean_us = total_us / static_cast<double>(costs.size());
    // The CPU the announcements take is their sum: the mean, one each interval.
    const double share = mean_us * 1e-6 * 1000.0 / vantrel::ConsoleAnnouncer::interval_ms;
    std::printf(
        "one announcement of %d records: mean %.1f us, median %.1f us, slowest %.1f us of CPU\n",
        per_interval, mean_us, costs[costs.size() / 2], costs.back());
    std::printf("target announce_cpu_at_1000_per_s_percent: %.4f (goal <= 0.5)\n", 100 * share);
    return 0;
}
