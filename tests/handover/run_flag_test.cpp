/*
 * Tests RunFlag's sleep_while_set. It sleeps the full duration and returns true while the flag
 * stays set, and it returns false at once when the flag is cleared, whether during the sleep or
 * before it.
 */
#include "handover/run_flag.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace vantrel {
namespace {

using namespace std::chrono_literals;

// Pause wakes a reader that sleeps through a long wait at once, not at the wait's end.
TEST(RunFlag, ClearingEndsASleepAtOnce) {
    RunFlag run;
    std::promise<void> sleeping;
    auto slept = std::async(std::launch::async, [&] {
        sleeping.set_value();
        return run.sleep_while_set(std::chrono::hours(1));
    });
    // Waiting until the sleeper's thread runs makes clear() come, most likely, while the hour-long
    // sleep is under way.
    sleeping.get_future().wait();
    run.clear();
    ASSERT_EQ(slept.wait_for(10s), std::future_status::ready) << "the sleeper slept on";
    EXPECT_FALSE(slept.get());
}

TEST(RunFlag, ASetFlagSleepsTheWholeDuration) {
    RunFlag run;
    const auto begin = std::chrono::steady_clock::now();
    // A new RunFlag starts set, so this sleeps out the 50 ms.
    EXPECT_TRUE(run.sleep_while_set(50ms));
    EXPECT_GE(std::chrono::steady_clock::now() - begin, 50ms);
}

TEST(RunFlag, AClearedFlagDoesNotSleep) {
    RunFlag run;
    run.clear();
    auto slept =
        std::async(std::launch::async, [&] { return run.sleep_while_set(std::chrono::hours(1)); });
    ASSERT_EQ(slept.wait_for(10s), std::future_status::ready);
    EXPECT_FALSE(slept.get());
}

}  // namespace
}  // namespace vantrel
