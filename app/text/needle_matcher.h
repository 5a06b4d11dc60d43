#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// Finds a byte string in bytes read one at a time, in time linear in what it reads whatever the
// string: a Knuth-Morris-Pratt matcher whose steps back skip the places that would fail again, so
// that no byte takes more than about 1.44 log2 of the string's length of them. What it has seen is
// a state of its own, so that the bytes may come in parts.
class NeedleMatcher {
  public:
    // How much of the needle the bytes read last match; the whole of it after a match.
    using State = std::size_t;

    // The needle is not empty.
    explicit NeedleMatcher(std::string_view needle);

    std::size_t size() const { return needle_.size(); }

    // Reads bytes from `at` towards `stop` (forward: *at first; backward: the byte before `at`
    // first) until the needle has just been matched whole (`state == size()`), `stop` is reached
    // or `work` has reached `budget`, and returns where it stopped. A byte read or skipped and a
    // step back in the needle each add one to `work`.
    template <bool forward>
    const unsigned char* feed(const unsigned char* at, const unsigned char* stop, State& state,
                              std::size_t& work, std::size_t budget) const;

  private:
    std::string needle_;
    // Where a match continues when the byte after `i` matched bytes is not needle_[i]: the
    // longest border of those bytes whose next byte differs from needle_[i] (-1: none does).
    std::vector<std::ptrdiff_t> back_;
};

}  // namespace vantrel
