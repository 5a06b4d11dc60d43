/*
 * Builds the demo's messages, one line per series, each value the sine of the clock reading plus
 * the series index.
 */
#include "model/demo_feed.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "model/number_format.h"

namespace vantrel {

double wall_clock_seconds() {
    using Seconds = std::chrono::duration<double>;
    return std::chrono::duration_cast<Seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

DemoFeed::DemoFeed(std::function<double()> clock) : clock_(std::move(clock)) {}

std::string DemoFeed::next_message() {
    ++count_;
    std::string message;
    // Calls 1..99 give y0 alone, 100..199 add y1, and from 400 on all five.
    const int last = std::min(count_ / 100, 4);
    for (int i = 0; i <= last; ++i) {
        message += "y" + std::to_string(i) + ": " + format_shortest(std::sin(clock_() + i)) + " \n";
    }
    return message;
}

}  // namespace vantrel
