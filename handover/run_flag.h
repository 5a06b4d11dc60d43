#pragma once

#include <atomic>

namespace vantrel {

// Set from Run to Pause. Each run has its own flag, so a reader that has not yet seen its Pause
// never mistakes the next run's Run for its own.
class RunFlag {
  public:
    bool is_set() const { return set_.load(std::memory_order_acquire); }
    void clear() { set_.store(false, std::memory_order_release); }

  private:
    std::atomic<bool> set_{true};
};

}  // namespace vantrel
