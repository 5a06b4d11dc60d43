#pragma once

#include <QObject>
#include <functional>
#include <future>
#include <memory>
#include <mutex>

namespace vantrel {

// Lets a worker thread have work done on the GUI thread and wait until it is done, without
// ever reaching a widget that has been destroyed: once the context object goes, pending work is
// dropped unrun and every waiter is released with false.
class GuiCall {
  public:
    // Called by the work when it is finished; may be kept and called later (after a dialog).
    using Done = std::function<void()>;

    explicit GuiCall(QObject* context) : context_(context) {}

    // From a worker thread: has `work` run on the context's thread. The future is ready once
    // the work calls its Done, and broken when the context went away before that.
    std::future<void> start(std::function<void(Done)> work);

    // The same, and waits for it: false when the context went away before the work finished.
    bool call_and_wait(std::function<void(Done)> work);

    // From the GUI thread, before the context is destroyed.
    void detach();

  private:
    std::mutex mutex_;
    QObject* context_;
};

}  // namespace vantrel
