#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "text_search.h"

namespace vantrel {

// The next or the previous match from a place in a text that only grows, wrapping around its end
// once. It looks through the text a slice at a time, so that a caller on the GUI thread can keep
// the slices short and do its other work between them. What is appended after it started is not
// looked at.
class WrappedSearch {
  public:
    enum class Direction { forward, backward };

    // Forward: the first match that starts at or after `from`, else the first one from the
    // start. Backward: the last match that starts before `from`, else the last one from the end.
    // `size` is the text's size now.
    WrappedSearch(TextSearch search, Direction direction, std::size_t from, std::size_t size);

    // Looks at up to `bytes` more bytes of `text`, the same text grown or not; returns whether
    // the search is over.
    bool step(std::string_view text, std::size_t bytes);
    // The whole search at once.
    std::optional<TextMatch> run(std::string_view text);

    bool done() const { return done_; }
    const std::optional<TextMatch>& match() const { return match_; }
    const TextSearch& search() const { return search_; }

  private:
    TextSearch search_;
    Direction direction_;
    std::size_t from_;
    std::size_t size_;
    // Forward: the part before `from_` comes second. Backward: the part from `from_` on.
    bool wrapped_ = false;
    // Where the next slice begins: forward its start, backward its end.
    std::size_t at_;
    bool done_ = false;
    std::optional<TextMatch> match_;
};

}  // namespace vantrel
