/*
 * Records line origins as runs sorted by starting offset, and looks one up by binary search for
 * the last run starting at or before an offset.
 */
#include "text/line_origins.h"

#include <algorithm>
#include <iterator>

namespace vantrel {

void LineOrigins::mark(std::size_t offset, LineOrigin origin) {
    // A repeat of the last run's origin adds nothing, since that run already covers the text from
    // there on.
    if (!runs_.empty() && runs_.back().origin == origin) return;
    if (!runs_.empty() && runs_.back().offset == offset) {
        // Marked again before a line of its own followed.
        runs_.back().origin = origin;
    } else {
        runs_.push_back({offset, origin});
    }
    any_sent_ = any_sent_ || origin.sent;
}

LineOrigin LineOrigins::at(std::size_t offset) const {
    const auto past =
        std::upper_bound(runs_.begin(), runs_.end(), offset,
                         [](std::size_t o, const Run& run) { return o < run.offset; });
    // No runs, or an offset before the first run, gives the default: time 0, not sent.
    return past == runs_.begin() ? LineOrigin{} : std::prev(past)->origin;
}

}  // namespace vantrel
