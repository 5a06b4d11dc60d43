#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace vantrel {

// Set from Run to Pause. Each run has its own flag, so a reader that has not yet seen its Pause
// never mistakes the next run's Run for its own.
class RunFlag {
  public:
    bool is_set() const { return set_.load(std::memory_order_acquire); }
    void clear() {
        {
            // Under the lock, so that a sleeper between its test and its wait still wakes.
            std::lock_guard lock(mutex_);
            set_.store(false, std::memory_order_release);
        }
        cleared_.notify_all();
    }
    // Sleeps for `duration`, or until the flag is cleared if that comes first; returns
    // is_set(). Pause thus ends a wait at once instead of at its end.
    bool sleep_while_set(std::chrono::milliseconds duration) const {
        std::unique_lock lock(mutex_);
        cleared_.wait_for(lock, duration, [this] { return !is_set(); });
        return is_set();
    }

  private:
    std::atomic<bool> set_{true};
    mutable std::mutex mutex_;
    mutable std::condition_variable cleared_;
};

}  // namespace vantrel
