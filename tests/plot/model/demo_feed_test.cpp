/*
 * Checks DemoFeed, which builds messages of "label: value" lines from a clock function it is
 * given, and gains series as it is called. One test counts lines per call. The other pins the
 * clock and reads a message back through str_to_data to check each value exactly.
 */
#include "model/demo_feed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/str_to_data.h"

namespace vantrel {
namespace {

int lines_in(const std::string& message) {
    int n = 0;
    for (const char c : message) {
        n += c == '\n';
    }
    return n;
}

TEST(DemoFeed, AddsOneSeriesEveryHundredCallsUpToFive) {
    DemoFeed feed([] { return 0.0; });
    for (int call = 1; call <= 1000; ++call) {
        const std::string message = feed.next_message();
        // Calls 1 to 99 give one line, 100 to 199 give two, and so on; from call 400 the count
        // stays at five.
        const int expected = call < 100 ? 1 : call < 200 ? 2 : call < 300 ? 3 : call < 400 ? 4 : 5;
        ASSERT_EQ(lines_in(message), expected) << "call " << call;
    }
}

TEST(DemoFeed, ReadsTheClockForEveryLineAndWritesExactValues) {
    double now = 1.7e9;
    // Each read advances the clock by 0.25, so every line's value shows which read it got.
    DemoFeed feed([&now] { return now += 0.25; });
    for (int call = 1; call < 400; ++call) {
        feed.next_message();
    }
    // The clock is reset just before call 400, the first call that carries all five series.
    now = 10;
    const std::string message = feed.next_message();
    EXPECT_EQ(message.substr(0, message.find('\n') + 1), "y0: -0.7346984304047954 \n");
    std::ostringstream failures;
    const PlotData data = str_to_data(message, failures);
    ASSERT_EQ(data.labels, (std::vector<std::string>{"y0", "y1", "y2", "y3", "y4"}));
    for (int i = 0; i < 5; ++i) {
        // Line i read the clock at 10 + 0.25 * (i + 1) and added i.
        EXPECT_EQ(data.values[static_cast<std::size_t>(i)], std::sin(10 + 0.25 * (i + 1) + i)) << i;
    }
}

}  // namespace
}  // namespace vantrel
