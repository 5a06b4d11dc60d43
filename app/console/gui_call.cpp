#include "console/gui_call.h"

#include <atomic>

namespace vantrel {

std::future<void> GuiCall::start(std::function<void(Done)> work) {
    auto promise = std::make_shared<std::promise<void>>();
    auto fired = std::make_shared<std::atomic<bool>>(false);
    std::future<void> finished = promise->get_future();
    std::lock_guard lock(mutex_);
    if (context_ == nullptr) return finished;  // broken as the promise goes
    Done done = [promise, fired] {
        if (!fired->exchange(true)) promise->set_value();
    };
    // Only the posted work holds the promise: if Qt drops it unrun (its context was
    // destroyed), the promise breaks.
    QMetaObject::invokeMethod(
        context_, [work = std::move(work), done = std::move(done)] { work(done); },
        Qt::QueuedConnection);
    return finished;
}

bool GuiCall::call_and_wait(std::function<void(Done)> work) {
    try {
        start(std::move(work)).get();
        return true;
    } catch (const std::future_error&) {
        return false;
    }
}

void GuiCall::detach() {
    std::lock_guard lock(mutex_);
    context_ = nullptr;
}

}  // namespace vantrel
