#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "handover/shared_record.h"

namespace vantrel {

// The plot's pending message and paused flag: the only state a feeding thread touches. Hold it
// by shared_ptr (see Plot::inbox()) and a feed may outlive the plot without reaching a
// destroyed widget. The latest message wins; there is no queue.
class PlotInbox {
  public:
    // Both parts as they were at one moment, as a plot tick reads them.
    struct Snapshot {
        SharedRecord message = std::make_shared<const std::string>();
        bool paused = false;
    };

    // Replace the pending message (never null) and clear the paused flag.
    void set(SharedRecord message);
    void set(std::string message);
    void pause();

    Snapshot snapshot() const;
    // One part of the snapshot each.
    std::string message() const;
    bool paused() const;

  private:
    mutable std::mutex mutex_;
    Snapshot now_;
};

}  // namespace vantrel
