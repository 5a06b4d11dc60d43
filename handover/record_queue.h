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
// and more. One lock guards it; it is taken once per batch of the reader and once per plot tick.
class RecordQueue {
  public:
    // At 10,000 records a second a tick finds some 330; this leaves room for a window busy for
    // a tenth of a second at over 40,000 a second, and bounds a tick's work.
    static constexpr std::size_t default_most_records = 4096;
    static constexpr std::size_t default_most_bytes = 4 * 1024 * 1024;

    explicit RecordQueue(std::size_t most_records = default_most_records,
                         std::size_t most_bytes = default_most_bytes);

    // Closed at first: pushes are ignored, not counted. open() starts afresh, with nothing
    // queued and nothing dropped; close() throws away what waits.
    void open();
    void close();
    bool is_open() const;

    // Appends copies of `records`, in order, as long as they fit; those that do not are dropped.
    // A record longer than the byte bound never fits.
    void push(std::span<const std::string> records);

    // Moves the queued records, oldest first, into `into` (whose old contents go, its room
    // kept for the next pushes). Returns the count of records dropped since open().
    std::uint64_t take(std::vector<std::string>& into);

    std::uint64_t dropped() const;

  private:
    const std::size_t most_records_;
    const std::size_t most_bytes_;
    mutable std::mutex mutex_;
    bool open_ = false;
    std::vector<std::string> queued_;
    std::size_t queued_bytes_ = 0;
    std::uint64_t dropped_ = 0;
};

}  // namespace vantrel
