#include "plot_inbox.h"

#include <utility>

namespace vantrel {

void PlotInbox::set(std::string message) {
    {
        const std::lock_guard lock(mutex_);
        std::swap(message_, message);
        paused_ = false;
    }
    // The old message is freed here, outside the lock.
}

void PlotInbox::pause() {
    const std::lock_guard lock(mutex_);
    paused_ = true;
}

std::string PlotInbox::message() const {
    const std::lock_guard lock(mutex_);
    return message_;
}

bool PlotInbox::paused() const {
    const std::lock_guard lock(mutex_);
    return paused_;
}

}  // namespace vantrel
