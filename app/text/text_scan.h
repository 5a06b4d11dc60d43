#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include "text/needle_matcher.h"
#include "text/text_search.h"

namespace vantrel {

// One search for one match under way, one way through a text that only grows, a given amount of
// work at a time: a step never does much more than it is given, whatever the needle. With its
// case ignored, the text's characters are folded a chunk at a time into a buffer that the
// needle's folded bytes are matched in, and where each folded character came from is kept for
// as far back as a match reaches.
class TextScan {
  public:
    enum class Direction { forward, backward };

    // Forward: the first match that starts at or after `from` and before `bound`. Backward: the
    // last one that starts before `from` and at or after `bound`.
    TextScan(const TextSearch& search, Direction direction, std::size_t from, std::size_t bound);

    // Does `work` more work or a little more (a byte read or folded, or a step back in the
    // needle, each costs one; at least one is done); returns whether the scan is over.
    bool step(std::string_view text, std::size_t work);

    bool done() const { return done_; }
    const std::optional<TextMatch>& match() const { return match_; }
    // The work done in every step so far.
    std::size_t work_done() const { return work_done_; }

  private:
    // Where the scan starts, once the text is known.
    void begin(std::string_view text);
    void step_bytes(std::string_view text, std::size_t& work, std::size_t budget);
    void step_folded(std::string_view text, std::size_t& work, std::size_t budget);
    // Folds the characters from `at_` on, forward or backward, into the buffer.
    template <bool forward>
    void fill(std::string_view text, std::size_t& work, std::size_t budget);
    // The text's offset where the character folded at `folded` begins (backward: ends), if one
    // does there.
    std::optional<std::size_t> origin(std::size_t folded) const;
    // A match found from `begin` to `end`: the one looked for, one past it, or one to pass by.
    void found(std::size_t begin, std::size_t end);

    std::shared_ptr<const NeedleMatcher> matcher_;
    bool forward_;
    bool folded_;
    std::size_t from_;
    std::size_t bound_;
    // Matches end at or before this (forward) or start at or after it (backward).
    std::size_t reach_ = 0;
    bool begun_ = false;
    // The next byte read: forward the one at `at_`, backward the one before it.
    std::size_t at_ = 0;
    NeedleMatcher::State state_ = 0;
    bool done_ = false;
    std::optional<TextMatch> match_;
    std::size_t work_done_ = 0;

    // With the case ignored: the folded characters of the last chunk, backward in reverse.
    std::unique_ptr<unsigned char[]> buffer_;
    // How many folded bytes the next chunk may hold: few at first, so that a match close by (as
    // when the view marks each match it shows) costs little reading ahead, then twice as many
    // each time up to the largest chunk.
    std::size_t chunk_ = 16;
    std::size_t filled_ = 0;
    std::size_t read_ = 0;
    // How many folded bytes the chunks so far held.
    std::size_t folded_count_ = 0;
    // Per folded byte, as far back as a match and a chunk reach: the text's offset where its
    // character begins (backward: ends) if it is that character's first byte, else `npos`. A
    // ring, of a power of two; a place is written before it is read, so it starts unset.
    std::unique_ptr<std::size_t[]> origins_;
    std::size_t origins_size_ = 0;
};

}  // namespace vantrel
