#include "handover/plot_inbox.h"

#include <utility>

namespace vantrel {

void PlotInbox::set(SharedRecord message) {
    {
        const std::lock_guard lock(mutex_);
        std::swap(now_.message, message);
        now_.paused = false;
    }
    // The old message, if this held its last share, is freed here, outside the lock.
}

void PlotInbox::set(std::string message) {
    set(std::make_shared<const std::string>(std::move(message)));
}

void PlotInbox::pause() {
    const std::lock_guard lock(mutex_);
    now_.paused = true;
}

PlotInbox::Snapshot PlotInbox::snapshot() const {
    const std::lock_guard lock(mutex_);
    return now_;
}

std::string PlotInbox::message() const {
    return *snapshot().message;
}

bool PlotInbox::paused() const {
    return snapshot().paused;
}

}  // namespace vantrel
