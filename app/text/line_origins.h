#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace vantrel {

// Where a console line came from: the device, or the send field (what was written to the
// port), and when it arrived, in milliseconds since the epoch.
struct LineOrigin {
    std::int64_t arrived_ms = 0;
    bool sent = false;

    friend bool operator==(const LineOrigin&, const LineOrigin&) = default;
};

// The origin of every line of a text that only grows, kept by the byte offset where lines of one
// origin begin: the records of one read share their time, so a run holds many lines, and a
// flood costs a run per read rather than a time per line.
class LineOrigins {
  public:
    // The text from byte `offset` on came from `origin`, until marked again further on. Offsets
    // only grow.
    void mark(std::size_t offset, LineOrigin origin);
    // Of the line that starts at byte `offset`; the default before the first mark.
    LineOrigin at(std::size_t offset) const;
    // Whether any line was sent: until then a paint need not look.
    bool any_sent() const { return any_sent_; }

  private:
    struct Run {
        std::size_t offset = 0;
        LineOrigin origin;
    };
    // A deque: it grows without copying what it holds.
    std::deque<Run> runs_;
    bool any_sent_ = false;
};

}  // namespace vantrel
