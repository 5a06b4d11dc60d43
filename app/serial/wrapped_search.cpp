#include "wrapped_search.h"

#include <algorithm>
#include <utility>

namespace vantrel {

WrappedSearch::WrappedSearch(TextSearch search, Direction direction, std::size_t from,
                             std::size_t size)
    : search_(std::move(search)),
      direction_(direction),
      from_(std::min(from, size)),
      size_(size),
      at_(from_),
      done_(search_.empty()) {}

bool WrappedSearch::step(std::string_view text, std::size_t bytes) {
    if (done_) return true;
    bytes = std::max<std::size_t>(bytes, 1);
    if (direction_ == Direction::forward) {
        const std::size_t end = wrapped_ ? from_ : size_;
        const std::size_t limit = end - at_ > bytes ? at_ + bytes : end;
        match_ = search_.find_next(text, at_, limit);
        at_ = limit;
        if (match_ || at_ < end) return done_ = match_.has_value();
        // The part from `from_` on is done: the part before it, from the start.
        if (wrapped_ || from_ == 0) return done_ = true;
        wrapped_ = true;
        at_ = 0;
        return false;
    }
    const std::size_t floor = wrapped_ ? from_ : 0;
    const std::size_t low = at_ - floor > bytes ? at_ - bytes : floor;
    match_ = search_.find_previous(text, at_, low);
    at_ = low;
    if (match_ || at_ > floor) return done_ = match_.has_value();
    // The part before `from_` is done: the part from it on, from the end.
    if (wrapped_ || from_ == size_) return done_ = true;
    wrapped_ = true;
    at_ = size_;
    return false;
}

std::optional<TextMatch> WrappedSearch::run(std::string_view text) {
    while (!step(text, size_)) {
    }
    return match_;
}

}  // namespace vantrel
