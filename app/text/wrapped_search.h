#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "text/text_scan.h"
#include "text/text_search.h"

namespace vantrel {

// The next or the previous match from a place in a text that only grows, wrapping around its end
// once. It looks through the text a step at a time, each about as much work as it is given
// whatever the needle, so that a caller on the GUI thread can keep the steps short and do its
// other work between them. What is appended after it started is not looked at.
class WrappedSearch {
  public:
    using Direction = TextScan::Direction;

    // The work a step of the find bar is given: well under a millisecond's worth.
    static constexpr std::size_t step_work = 128 * 1024;

    // Forward: the first match that starts at or after `from`, else the first one from the
    // start. Backward: the last match that starts before `from`, else the last one from the end.
    // `size` is the text's size now.
    WrappedSearch(TextSearch search, Direction direction, std::size_t from, std::size_t size);

    // Does about `work` more work (see TextScan::step) on `text`, the same text grown or not;
    // returns whether the search is over.
    bool step(std::string_view text, std::size_t work);
    // The whole search at once.
    std::optional<TextMatch> to_end(std::string_view text);

    bool done() const { return done_; }
    const std::optional<TextMatch>& match() const { return match_; }
    const TextSearch& search() const { return search_; }
    // The work done in every step so far.
    std::size_t work_done() const { return work_done_ + scan_.work_done(); }

  private:
    TextSearch search_;
    Direction direction_;
    std::size_t from_;
    std::size_t size_;
    // Forward: the part before `from_` comes second. Backward: the part from `from_` on.
    bool wrapped_ = false;
    TextScan scan_;
    // The work of the first part's scan, once the second has replaced it.
    std::size_t work_done_ = 0;
    bool done_ = false;
    std::optional<TextMatch> match_;
};

}  // namespace vantrel
