#include "handover/record_queue.h"

#include <iterator>
#include <utility>

namespace vantrel {

RecordQueue::RecordQueue(std::size_t most_records, std::size_t most_bytes)
    : most_records_(most_records), most_bytes_(most_bytes) {}

void RecordQueue::open() {
    std::vector<std::string> old;
    {
        const std::lock_guard lock(mutex_);
        open_ = true;
        std::swap(old, queued_);
        queued_bytes_ = 0;
        dropped_ = 0;
    }
    // The records thrown away are freed here, outside the lock.
}

void RecordQueue::close() {
    std::vector<std::string> old;
    {
        const std::lock_guard lock(mutex_);
        open_ = false;
        std::swap(old, queued_);
        queued_bytes_ = 0;
    }
}

bool RecordQueue::is_open() const {
    const std::lock_guard lock(mutex_);
    return open_;
}

void RecordQueue::limit(std::size_t most_records, std::size_t most_bytes) {
    const std::lock_guard lock(mutex_);
    most_records_ = most_records;
    most_bytes_ = most_bytes;
}

void RecordQueue::push(std::span<const std::string> records) {
    if (records.empty() || !is_open()) return;
    // Copied before the lock is taken, so that a take on the GUI thread never waits for copies.
    std::vector<std::string> copies(records.begin(), records.end());
    const std::lock_guard lock(mutex_);
    if (!open_) return;
    std::size_t fitting = 0;
    std::size_t bytes = queued_bytes_;
    for (; fitting < copies.size() && queued_.size() + fitting < most_records_; ++fitting) {
        // Compared so that no length, however large, overflows the sum (bounds may have shrunk).
        if (bytes > most_bytes_ || copies[fitting].size() > most_bytes_ - bytes) break;
        bytes += copies[fitting].size();
    }
    if (queued_.empty() && fitting == copies.size()) {
        std::swap(queued_, copies);
    } else {
        queued_.insert(
            queued_.end(), std::make_move_iterator(copies.begin()),
            std::make_move_iterator(copies.begin() + static_cast<std::ptrdiff_t>(fitting)));
    }
    queued_bytes_ = bytes;
    dropped_ += records.size() - fitting;
    // The copies that did not fit are freed after the lock is let go: they were made before it.
}

std::uint64_t RecordQueue::take(std::vector<std::string>& into) {
    into.clear();
    const std::lock_guard lock(mutex_);
    std::swap(into, queued_);
    queued_bytes_ = 0;
    return dropped_;
}

std::uint64_t RecordQueue::dropped() const {
    const std::lock_guard lock(mutex_);
    return dropped_;
}

}  // namespace vantrel
