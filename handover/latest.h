#pragma once

#include <mutex>
#include <utility>

namespace vantrel {

// One value shared between threads and replaced whole: the latest value wins. get() copies the
// value, so a large one is best held by pointer (a SharedRecord).
template <typename T>
class Latest {
  public:
    Latest() = default;
    explicit Latest(T initial) : value_(std::move(initial)) {}

    void set(T value) {
        {
            std::lock_guard lock(mutex_);
            std::swap(value_, value);
        }
        // The old value goes here, outside the lock.
    }
    T get() const {
        std::lock_guard lock(mutex_);
        return value_;
    }

  private:
    mutable std::mutex mutex_;
    T value_{};
};

}  // namespace vantrel
