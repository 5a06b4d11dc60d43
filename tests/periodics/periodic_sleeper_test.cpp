#include "periodics/periodic_sleeper.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <latch>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/thread_count.h"

namespace vantrel {
namespace {

using vantrel::testing::thread_count;

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;
using namespace std::chrono_literals;

// The count before a test starts runners. ThreadSanitizer starts a thread of its own along with
// the first one the program makes: have that happen before counting.
std::size_t thread_baseline() {
    std::thread([] {}).join();
    return thread_count();
}

bool threads_drop_to(std::size_t count, Seconds timeout = 5s) {
    const auto deadline = Clock::now() + timeout;
    while (thread_count() > count) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Whether thread `tid` of this process is blocked (asleep in the kernel) or has ended.
bool blocked_or_ended(pid_t tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    // The state follows the name, which is in parentheses and may itself hold them.
    const auto name_end = line.rfind(')');
    return name_end == std::string::npos || line.size() <= name_end + 2 ||
           line[name_end + 2] == 'S';
}

// The time of every call, for checks against the grid.
class CallLog {
  public:
    void add(Clock::time_point t) {
        const std::lock_guard lock(mutex_);
        times_.push_back(t);
        added_.notify_all();
    }
    std::vector<Clock::time_point> wait_for(std::size_t count) {
        std::unique_lock lock(mutex_);
        added_.wait(lock, [&] { return times_.size() >= count; });
        return times_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable added_;
    std::vector<Clock::time_point> times_;
};

double seconds_between(Clock::time_point from, Clock::time_point to) {
    return Seconds(to - from).count();
}

// Rounding the grid to the clock's tick may put a point a fraction of a nanosecond early.
constexpr double tick = 1e-6;

TEST(PeriodicSleeper, CallsLandOnTheGrid) {
    constexpr double period = 0.01;
    CallLog log;
    const auto before = Clock::now();
    PeriodicSleeper runner([&] { log.add(Clock::now()); }, period);
    const auto times = log.wait_for(101);
    runner.stop();

    EXPECT_LT(seconds_between(before, times[0]), 0.25) << "the first call comes at once";
    for (std::size_t k = 0; k < times.size(); ++k) {
        EXPECT_GE(seconds_between(before, times[k]), k * period - tick) << "call " << k;
    }
    EXPECT_LT(seconds_between(before, times[99]), 1.5) << "100 calls take about a second";
}

TEST(PeriodicSleeper, LateCallIsFollowedByCatchUpThenTheOriginalGrid) {
    constexpr double period = 0.05;
    constexpr std::size_t late = 3;
    CallLog log;
    Clock::time_point late_call_end;
    std::size_t calls = 0;
    const auto before = Clock::now();
    PeriodicSleeper runner(
        [&] {
            log.add(Clock::now());
            if (calls++ == late) {
                std::this_thread::sleep_for(Seconds(5 * period));
                late_call_end = Clock::now();
            }
        },
        period);
    const auto times = log.wait_for(14);
    runner.stop();

    // Calls 4 to 8 were due while call 3 blocked: all five come back to back.
    EXPECT_LT(seconds_between(late_call_end, times[late + 5]), 2 * period);
    // From call 9 on, the grid laid at construction again, neither early nor a period late.
    for (std::size_t k = late + 6; k < times.size(); ++k) {
        const double offset = seconds_between(before, times[k]) - k * period;
        EXPECT_GE(offset, -tick) << "call " << k;
        EXPECT_LT(offset, period) << "call " << k;
    }
}

TEST(PeriodicSleeper, StopDuringACallReturnsAfterItAndNoCallFollows) {
    const auto threads = thread_baseline();
    std::atomic<int> calls = 0;
    std::atomic<bool> call_finished = false;
    std::latch entered(1);
    std::latch release(1);
    PeriodicSleeper runner(
        [&] {
            if (calls++ == 0) {
                entered.count_down();
                release.wait();
                call_finished = true;
            }
        },
        0.01);
    entered.wait();

    bool finished_when_stop_returned = false;
    std::atomic<pid_t> stopper_id = 0;
    std::thread stopper([&] {
        stopper_id = ::gettid();
        runner.stop();
        finished_when_stop_returned = call_finished;
    });
    // The call ends once the stopper waits in stop() (or has returned from it, wrongly). Not seen
    // blocking within the deadline, the stopper may not have reached stop(): the test then
    // proves less.
    for (const auto deadline = Clock::now() + 5s;
         (stopper_id == 0 || !blocked_or_ended(stopper_id)) && Clock::now() < deadline;)
        std::this_thread::sleep_for(1ms);
    release.count_down();
    stopper.join();

    EXPECT_TRUE(finished_when_stop_returned);
    // By now the runner is several periods behind, so a call that slipped past stop() would come
    // at once, before the thread ends.
    ASSERT_TRUE(threads_drop_to(threads));
    EXPECT_EQ(calls, 1);
}

TEST(PeriodicSleeper, StopBeforeTheLoopBeganIsNotLost) {
    const auto threads = thread_baseline();
    constexpr std::size_t runners = 100;
    std::array<std::atomic<int>, runners> calls{};
    std::array<int, runners> calls_at_stop{};
    for (std::size_t k = 0; k < runners; ++k) {
        // Destroyed while its thread may not have started yet: the thread keeps the state.
        PeriodicSleeper runner([&calls, k] { ++calls[k]; }, 0.001);
        runner.stop();
        calls_at_stop[k] = calls[k];
    }
    ASSERT_TRUE(threads_drop_to(threads));

    std::size_t stopped_before_first_call = 0;
    for (std::size_t k = 0; k < runners; ++k) {
        EXPECT_EQ(calls[k], calls_at_stop[k]) << "runner " << k;
        stopped_before_first_call += calls_at_stop[k] == 0;
    }
    if (stopped_before_first_call == 0) {
        GTEST_SKIP() << "every runner had begun its loop before stop(); nothing was shown";
    }
}

TEST(PeriodicSleeper, StoppedRunnerEndsWithoutWaitingForItsSleep) {
    const auto threads = thread_baseline();
    std::latch first_call(1);
    PeriodicSleeper runner([&] { first_call.count_down(); }, 3600);
    first_call.wait();
    runner.stop();
    EXPECT_TRUE(threads_drop_to(threads)) << "the thread still sleeps out its hour";
}

struct OwnRunnerCase {
    const char* name;
    void (*end)(std::unique_ptr<PeriodicSleeper>& runner);
    friend std::ostream& operator<<(std::ostream& out, const OwnRunnerCase& c) {
        return out << c.name;
    }
};

class TaskEndsItsOwnRunner : public ::testing::TestWithParam<OwnRunnerCase> {};

TEST_P(TaskEndsItsOwnRunner, WithoutDeadlockAfterTheCurrentCall) {
    const auto threads = thread_baseline();
    std::unique_ptr<PeriodicSleeper> runner;
    std::latch ready(1);
    std::latch ended(1);
    std::atomic<int> calls = 0;
    runner = std::make_unique<PeriodicSleeper>(
        [&] {
            ready.wait();
            if (++calls == 3) {
                GetParam().end(runner);
                ended.count_down();
            }
        },
        0.001);
    ready.count_down();
    ended.wait();
    ASSERT_TRUE(threads_drop_to(threads));
    EXPECT_EQ(calls, 3);
}

INSTANTIATE_TEST_SUITE_P(
    PeriodicSleeper, TaskEndsItsOwnRunner,
    ::testing::Values(OwnRunnerCase{"Stop", [](auto& runner) { runner->stop(); }},
                      OwnRunnerCase{"Destroy", [](auto& runner) { runner.reset(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Collects what std::cerr receives while it lives; safe to write from another thread.
class CaptureStderr : private std::streambuf {
  public:
    CaptureStderr() : old_(std::cerr.rdbuf(this)) {}
    ~CaptureStderr() override { std::cerr.rdbuf(old_); }
    CaptureStderr(const CaptureStderr&) = delete;
    CaptureStderr& operator=(const CaptureStderr&) = delete;

    std::string text() {
        const std::lock_guard lock(mutex_);
        return text_;
    }

  private:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const std::lock_guard lock(mutex_);
        text_.push_back(traits_type::to_char_type(c));
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        const std::lock_guard lock(mutex_);
        text_.append(s, static_cast<std::size_t>(n));
        return n;
    }

    std::mutex mutex_;
    std::string text_;
    std::streambuf* old_;
};

struct FailureCase {
    const char* name;
    void (*fail)();
    const char* report;
    friend std::ostream& operator<<(std::ostream& out, const FailureCase& c) {
        return out << c.name;
    }
};

class ThrowingTask : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ThrowingTask, ReportsOnStandardErrorAndEndsTheRunner) {
    CaptureStderr err;
    const auto threads = thread_baseline();
    std::atomic<int> calls = 0;
    PeriodicSleeper runner(
        [&] {
            if (++calls == 3) GetParam().fail();
        },
        0.001);
    ASSERT_TRUE(threads_drop_to(threads));
    EXPECT_EQ(calls, 3);
    EXPECT_NE(err.text().find(GetParam().report), std::string::npos) << err.text();
}

INSTANTIATE_TEST_SUITE_P(
    PeriodicSleeper, ThrowingTask,
    ::testing::Values(FailureCase{"StdException",
                                  [] { throw std::runtime_error("sensor went away"); },
                                  "sensor went away"},
                      FailureCase{"OtherException", [] { throw 42; }, "unknown exception"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PeriodicSleeperDeathTest, RunnerDoesNotHoldUpTheEndOfTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static std::atomic<int> calls = 0;
            // One runner asleep for an hour at exit, one that calls as fast as it can.
            static PeriodicSleeper sleeping([] { ++calls; }, 3600);
            new PeriodicSleeper([] { ++calls; }, 1e-6);
            while (calls < 100)
                std::this_thread::yield();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(PeriodicSleeper, RejectsAPeriodThatIsNotPositive) {
    for (const double period : {0.0, -0.01, std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(PeriodicSleeper([] {}, period), std::invalid_argument) << period;
    }
}

}  // namespace
}  // namespace vantrel
