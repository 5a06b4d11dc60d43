#pragma once

#include <mutex>
#include <string>

namespace vantrel {

// The plot's pending message and paused flag: the only state a feeding thread touches. Hold it
// by shared_ptr (see Plot::inbox()) and a feed may outlive the plot without reaching a
// destroyed widget. The latest message wins; there is no queue.
class PlotInbox {
  public:
    // Replaces the pending message and clears the paused flag.
    void set(std::string message);
    void pause();

    std::string message() const;
    bool paused() const;

  private:
    mutable std::mutex mutex_;
    std::string message_;
    bool paused_ = false;
};

}  // namespace vantrel
