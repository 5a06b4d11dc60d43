#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace vantrel {

// Records on their way from the reader to the plot, oldest first, when the plot takes every
// record. Bounded in records and in bytes: a push that finds no room drops the records that do
// not fit, and counts them, so that a plot that cannot keep up says so instead of holding more
// and more. One lock guards it, taken once per batch of the reader and once per plot tick, and
// held for no copy: a take never waits long for a push.
class RecordQueue {
  public:
    // At 10,000 records a second a tick finds some 330. The reader hands over at most 256 KiB at
    // once: as records of 16 bytes or more, that fits an empty queue whole.
    static constexpr std::size_t default_most_records = 16384;
    static constexpr std::size_t default_most_bytes = 4 * 1024 * 1024;

    explicit RecordQueue(std::size_t most_records = default_most_records,
                         std::size_t most_bytes = default_most_bytes);

    // Closed at first: pushes are ignored, not counted. open() starts afresh, with nothing
    // queued and nothing dropped; close() throws away what waits.
    void open();
    void close();
    bool is_open() const;
    // New bounds, for pushes from now on (a test's plot that cannot keep up).
    void limit(std::size_t most_records, std::size_t most_bytes);

    // Appends copies of `records`, in order, as long as they fit; those that do not are dropped.
    // A record longer than the byte bound never fits.
    void push(std::span<const std::string> records);

    // Moves the queued records, oldest first, into `into` (whose old contents go, its room
    // kept for the next pushes). Returns the count of records dropped since open().
    std::uint64_t take(std::vector<std::string>& into);

    std::uint64_t dropped() const;

  private:
    mutable std::mutex mutex_;
    std::size_t most_records_;
    std::size_t most_bytes_;
    bool open_ = false;
    std::vector<std::string> queued_;
    std::size_t queued_bytes_ = 0;
    std::uint64_t dropped_ = 0;
};

}  // namespace vantrel
