/*
 * ReportingSink stands in for the window the reader reports to, keeping the records, error boxes
 * and device states it is handed under one mutex and waking any waiting test through a condition
 * variable on each change. Records and states are kept only while the run flag passed with them is
 * set, so what the reader hands over after Pause is dropped; boxes are always kept. Tests call
 * wait_for_records or wait_for_states to block until a count is reached, then read copies of the
 * lists.
 */
#pragma once

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "serial/serial_reader.h"

namespace vantrel::testing {

// A window as the reader sees it, keeping what it was asked to show: the records of runs still
// going, the boxes with their reasons, and where the device stands.
class ReportingSink : public ReaderSink {
  public:
    struct Box {
        std::string text;
        std::string reason;
        bool operator==(const Box&) const = default;
    };

    std::future<void> show_records(std::vector<std::string> records,
                                   std::shared_ptr<const RunFlag> run,
                                   std::shared_ptr<Latest<SharedRecord>> messagebuffer) override {
        std::lock_guard lock(mutex_);
        // Records handed over after the run's flag was cleared are not kept.
        if (run->is_set()) records_.insert(records_.end(), records.begin(), records.end());
        // The latest record is set even when the run is over; records must not be empty, since
        // back() is taken.
        messagebuffer->set(std::make_shared<const std::string>(records.back()));
        changed_.notify_all();
        // The future is already satisfied, so a reader waiting on it goes straight on to its next
        // records.
        std::promise<void> done;
        done.set_value();
        return done.get_future();
    }
    // A plain error becomes a box with an empty reason, which is what the no-port test compares
    // against.
    bool show_error(const std::string& text) override { return show_error_with_reason(text, ""); }
    bool show_error_with_reason(const std::string& text, const std::string& reason) override {
        std::lock_guard lock(mutex_);
        boxes_.push_back({text, reason});
        changed_.notify_all();
        return true;
    }
    void show_device_state(DeviceState state, const std::string& port_name,
                           std::shared_ptr<const RunFlag> run) override {
        std::lock_guard lock(mutex_);
        // States reported after the flag is cleared are dropped, as records are.
        if (run->is_set()) states_.emplace_back(state, port_name);
        changed_.notify_all();
    }

    bool wait_for_records(std::size_t count) {
        // Counts are totals since the sink was made, so waiting for n means the n-th item overall
        // has arrived.
        return wait([&] { return records_.size() >= count; });
    }
    bool wait_for_states(std::size_t count) {
        return wait([&] { return states_.size() >= count; });
    }
    std::vector<std::string> records() {
        std::lock_guard lock(mutex_);
        return records_;
    }
    std::vector<Box> boxes() {
        std::lock_guard lock(mutex_);
        return boxes_;
    }
    std::vector<std::pair<DeviceState, std::string>> states() {
        std::lock_guard lock(mutex_);
        return states_;
    }

  private:
    // The predicate runs under the lock, so an already-met count returns at once; after ten
    // seconds the predicate's own value is returned, false if the count was never reached.
    template <typename Condition>
    bool wait(Condition condition) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), condition);
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> records_;
    std::vector<Box> boxes_;
    std::vector<std::pair<DeviceState, std::string>> states_;
};

}  // namespace vantrel::testing
