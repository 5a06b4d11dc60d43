/*
 * Matches a byte needle with a Knuth–Morris–Pratt automaton whose failure links, back_, are built
 * once. feed walks the text forward or backward, keeps the matched prefix length in `state`
 * between calls, and counts comparisons against a budget, so a long search can pause and resume.
 * While nothing is matched, it jumps to the needle's first byte with memchr or memrchr.
 */
#include "text/needle_matcher.h"

#include <algorithm>
#include <cstring>

namespace vantrel {

// back_[i] is where matching resumes after a mismatch with i bytes matched; -1 means drop the byte
// and start over.
NeedleMatcher::NeedleMatcher(std::string_view needle) : needle_(needle), back_(needle.size() + 1) {
    const auto m = static_cast<std::ptrdiff_t>(needle_.size());
    back_[0] = -1;
    std::ptrdiff_t border = -1;
    for (std::ptrdiff_t i = 0; i < m;) {
        while (border >= 0 && needle_[i] != needle_[border])
            border = back_[border];
        ++i;
        ++border;
        // A border followed by the same byte as the place it stands for fails the same way.
        back_[i] = i < m && needle_[i] == needle_[border] ? back_[border] : border;
    }
}

template <bool forward>
const unsigned char* NeedleMatcher::feed(const unsigned char* at, const unsigned char* stop,
                                         State& state, std::size_t& work,
                                         std::size_t budget) const {
    const auto* needle = reinterpret_cast<const unsigned char*>(needle_.data());
    const std::size_t m = needle_.size();
    auto q = static_cast<std::ptrdiff_t>(state);
    // A complete match left in `state` resumes from back_[m], so overlapping matches are found on
    // the next call.
    if (q == static_cast<std::ptrdiff_t>(m)) q = back_[m];
    while (at != stop && work < budget) {
        if (q == 0) {
            // Nothing matched yet: on to the next byte that starts the needle, at memchr's pace.
            const auto room = std::min<std::size_t>(forward ? stop - at : at - stop, budget - work);
            const void* found =
                forward ? std::memchr(at, needle[0], room) : memrchr(at - room, needle[0], room);
            const unsigned char* next =
                found ? static_cast<const unsigned char*>(found) + (forward ? 0 : 1)
                      : (forward ? at + room : at - room);
            work += static_cast<std::size_t>(forward ? next - at : at - next);
            at = next;
            // Stops without reading a byte when the first byte is absent or the budget is spent;
            // `state` stays 0.
            if (!found || work >= budget) break;
        }
        const unsigned char byte = forward ? *at++ : *--at;
        ++work;
        // A mismatch follows failure links, each counted as work, until the prefix extends or q
        // reaches -1, which ++q turns into 0.
        while (q >= 0 && needle[q] != byte) {
            q = back_[q];
            ++work;
        }
        // Stops right after the byte that completes the needle. Going forward, `at` is then just
        // past the match; going backward, it is at the byte read last.
        if (++q == static_cast<std::ptrdiff_t>(m)) break;
    }
    state = static_cast<State>(q);
    return at;
}

// Explicit instantiations, so the template's body can stay in this file.
template const unsigned char* NeedleMatcher::feed<true>(const unsigned char*, const unsigned char*,
                                                        State&, std::size_t&, std::size_t) const;
template const unsigned char* NeedleMatcher::feed<false>(const unsigned char*, const unsigned char*,
                                                         State&, std::size_t&, std::size_t) const;

}  // namespace vantrel
