#include "text/wrapped_search.h"

#include <algorithm>
#include <utility>

namespace vantrel {

namespace {

// The first part: forward from `from` to the end, backward from `from` down to the start.
TextScan first_part(const TextSearch& search, TextScan::Direction direction, std::size_t from,
                    std::size_t size) {
    return direction == TextScan::Direction::forward ? TextScan(search, direction, from, size)
                                                     : TextScan(search, direction, from, 0);
}

}  // namespace

WrappedSearch::WrappedSearch(TextSearch search, Direction direction, std::size_t from,
                             std::size_t size)
    : search_(std::move(search)),
      direction_(direction),
      from_(std::min(from, size)),
      size_(size),
      scan_(first_part(search_, direction_, from_, size_)),
      done_(search_.empty()) {}

bool WrappedSearch::step(std::string_view text, std::size_t work) {
    if (done_) return true;
    if (!scan_.step(text, work)) return false;
    match_ = scan_.match();
    const bool forward = direction_ == Direction::forward;
    // The part from `from_` on (forward) or before it (backward) is done: then the other one.
    if (match_ || wrapped_ || from_ == (forward ? 0 : size_)) return done_ = true;
    wrapped_ = true;
    work_done_ += scan_.work_done();
    scan_ = forward ? TextScan(search_, direction_, 0, from_)
                    : TextScan(search_, direction_, size_, from_);
    return false;
}

std::optional<TextMatch> WrappedSearch::to_end(std::string_view text) {
    while (!step(text, size_ + 1)) {
    }
    return match_;
}

}  // namespace vantrel
