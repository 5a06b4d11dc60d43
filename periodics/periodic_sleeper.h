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
//
// A task that throws ends the runner; the exception's text goes to standard error.
class PeriodicSleeper {
  public:
    // Starts the thread at once; the first call comes without waiting. `period` is in seconds
    // and must be finite and above zero (std::invalid_argument otherwise).
    PeriodicSleeper(std::function<void()> task_function, double period);
    // Stops the runner (see stop()); does not wait for the thread to end.
    ~PeriodicSleeper();

    PeriodicSleeper(const PeriodicSleeper&) = delete;
    PeriodicSleeper& operator=(const PeriodicSleeper&) = delete;

    // No call of the task begins after stop() returns; a call under way finishes first.
    // Never waits for the runner's sleep or for its thread to end.
    //
    // The task itself may stop (or destroy) its own runner: stop() then returns at once, the
    // current call goes on to its end and is the last one. A task must not wait for another
    // thread that is inside stop() of this runner, as that thread waits for the task.
    void stop();

  private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace vantrel
