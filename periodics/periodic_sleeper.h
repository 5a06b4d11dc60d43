#pragma once

#include <functional>
#include <memory>

namespace vantrel {

// Calls one task over and over on its own thread, on a fixed time grid that does not drift:
// the n-th call is due n periods after construction, however long the calls take. A late
// runner catches up with back-to-back calls and never skips a grid point.
//
// The thread is a daemon: it is never joined and never holds up the end of the process.
// The state it uses is shared with it, so destroying the sleeper while it runs is safe.
class PeriodicSleeper {
public:
    PeriodicSleeper(std::function<void()> task_function, double period);
    // Stops the runner (see stop()); does not wait for the thread to end.
    ~PeriodicSleeper();

    PeriodicSleeper(const PeriodicSleeper&) = delete;
    PeriodicSleeper& operator=(const PeriodicSleeper&) = delete;

    // No call of the task begins after stop() returns; a call under way finishes first.
    // Never waits for the runner's sleep or for its thread to end.
    void stop();

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace vantrel
