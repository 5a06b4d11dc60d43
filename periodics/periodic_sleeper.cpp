#include "periodics/periodic_sleeper.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "diagnostics/print_line.h"

namespace vantrel {

namespace {
using Clock = std::chrono::steady_clock;
}  // namespace

struct PeriodicSleeper::State {
    State(std::function<void()> task, double seconds)
        : task_function(std::move(task)), period(seconds), t0(Clock::now()) {}

    void run();
    void sleep(std::unique_lock<std::mutex>& lock);

    const std::function<void()> task_function;
    const std::chrono::duration<double> period;
    std::int64_t i = 0;
    // A steady clock, not the wall clock: setting the system time must not shift the grid.
    const Clock::time_point t0;

    // Atomic so that stop() can clear it before taking `mutex`: a runner that is always late
    // hardly ever lets go of the mutex, and would otherwise keep stop() waiting for it.
    std::atomic<bool> running{true};
    // Held by the runner from its test of `running` to the end of the call, and released
    // only while it sleeps; stop() takes it to wait for a call under way.
    std::mutex mutex;
    std::condition_variable wake;
};

namespace {
// The runner whose task this thread is calling, so that stop() from inside the task does not
// wait for the call it is part of.
thread_local const void* current_runner = nullptr;
}  // namespace

void PeriodicSleeper::State::run() {
    current_runner = this;
    std::unique_lock lock(mutex);
    while (running) {
        try {
            task_function();
        } catch (const std::exception& e) {
            print_line(std::cerr, std::string("periodic task failed: ") + e.what());
            return;
        } catch (...) {
            print_line(std::cerr, "periodic task failed: unknown exception");
            return;
        }
        sleep(lock);
    }
}

void PeriodicSleeper::State::sleep(std::unique_lock<std::mutex>& lock) {
    ++i;
    const auto due = t0 + std::chrono::round<Clock::duration>(period * static_cast<double>(i));
    // Returns at once when the grid point is already past: that is how a late runner catches
    // up, call after call, without skipping any point.
    wake.wait_until(lock, due, [this] { return !running; });
}

PeriodicSleeper::PeriodicSleeper(std::function<void()> task_function, double period) {
    if (!std::isfinite(period) || period <= 0) {
        throw std::invalid_argument("PeriodicSleeper: the period must be a positive number");
    }
    state_ = std::make_shared<State>(std::move(task_function), period);
    // The thread holds the state as long as it runs; the sleeper may go first.
    std::thread([state = state_] { state->run(); }).detach();
}

PeriodicSleeper::~PeriodicSleeper() {
    stop();
}

void PeriodicSleeper::stop() {
    State& s = *state_;
    s.running = false;
    if (current_runner != &s) {
        // Taking the mutex waits for a call under way; once we hold it, the runner is either
        // asleep in wait_until or about to test `running`, so the notify below is not lost.
        const std::lock_guard lock(s.mutex);
    }
    s.wake.notify_all();
}

}  // namespace vantrel
