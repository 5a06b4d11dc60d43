#pragma once

#include <mutex>
#include <utility>

namespace vantrel {

// One value shared between threads and replaced whole: the latest value wins.
template <typename T>
class Latest {
  public:
    Latest() = default;
    explicit Latest(T initial) : value_(std::move(initial)) {}

    void set(T value) {
        std::lock_guard lock(mutex_);
        value_ = std::move(value);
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
