#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "handover/latest.h"
#include "handover/plot_inbox.h"
#include "handover/shared_record.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;

// Whether another thread could read a hand-over while the record it held last was being freed:
// freeing a large record under the lock would stall every reader for as long.
class FreeWatch {
  public:
    explicit FreeWatch(std::function<void()> read) : read_(std::move(read)) {}
    ~FreeWatch() {
        if (reader_.joinable()) reader_.join();
    }

    // A record whose freeing runs the read on a thread of its own and waits for it, a while.
    SharedRecord record() {
        return SharedRecord(new const std::string("old"), [this](const std::string* old) {
            std::promise<void> read;
            std::future<void> done = read.get_future();
            reader_ = std::thread([this, read = std::move(read)]() mutable {
                read_();
                read.set_value();
            });
            read_while_freed_ = done.wait_for(10s) == std::future_status::ready;
            delete old;
        });
    }
    // Once the replacing call has returned.
    bool read_while_freed() {
        if (reader_.joinable()) reader_.join();
        return read_while_freed_;
    }

  private:
    std::function<void()> read_;
    std::thread reader_;
    bool read_while_freed_ = false;
};

TEST(ReplacedRecord, IsFreedOutsideTheLock) {
    struct Case {
        const char* name;
        // Hands the watched record over, then replaces it.
        std::function<bool()> replace_watched;
    };
    const std::vector<Case> cases{
        {"Latest",
         [] {
             Latest<SharedRecord> latest(std::make_shared<const std::string>());
             FreeWatch watch([&latest] { latest.get(); });
             latest.set(watch.record());
             latest.set(std::make_shared<const std::string>("new"));
             return watch.read_while_freed();
         }},
        {"PlotInbox",
         [] {
             PlotInbox inbox;
             FreeWatch watch([&inbox] { inbox.snapshot(); });
             inbox.set(watch.record());
             inbox.set(std::make_shared<const std::string>("new"));
             return watch.read_while_freed();
         }},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(c.replace_watched()) << c.name;
}

}  // namespace
}  // namespace vantrel
