/*
 * Prepares a search once and runs single finds to the end. The needle is cut into characters as
 * Find reads them, and its bytes are kept as they are or folded and re-encoded. Two matchers are
 * built from those bytes, one forward and one backward over the bytes reversed, and TextScan uses
 * them.
 */
#include "text/text_search.h"

#include <algorithm>
#include <string>

#include "text/needle_matcher.h"
#include "text/text_characters.h"
#include "text/text_scan.h"

namespace vantrel {

TextSearch::TextSearch(std::string_view needle, bool case_sensitive)
    : needle_(needle), case_sensitive_(case_sensitive) {
    if (needle_.empty()) return;
    std::string bytes;
    // characters_ is counted as the loop walks the needle, for longest_match.
    for (std::size_t at = 0; at < needle_.size(); ++characters_) {
        const TextCharacter character = character_at(needle_, at);
        if (case_sensitive_) {
            bytes.append(needle_, at, character.length);
        } else {
            unsigned char folded[4];
            // A folded character may take more or fewer bytes than the original, so the folded
            // needle can differ in length.
            bytes.append(reinterpret_cast<const char*>(folded),
                         encode_character(fold_case(character.code), folded));
        }
        at += character.length;
    }
    forward_ = std::make_shared<const NeedleMatcher>(bytes);
    std::reverse(bytes.begin(), bytes.end());
    backward_ = std::make_shared<const NeedleMatcher>(bytes);
}

std::size_t TextSearch::longest_match() const {
    // Folded, each needle character may match up to four text bytes: a two-character needle may
    // span eight.
    return case_sensitive_ ? needle_.size() : 4 * characters_;
}

std::optional<TextMatch> TextSearch::find_next(std::string_view text, std::size_t from,
                                               std::size_t limit) const {
    TextScan scan(*this, TextScan::Direction::forward, from, std::min(limit, text.size()));
    // A step may stop at its budget, so the loop repeats until the scan reports it is over.
    while (!scan.step(text, text.size() + 1)) {
    }
    return scan.match();
}

std::optional<TextMatch> TextSearch::find_previous(std::string_view text, std::size_t before,
                                                   std::size_t floor) const {
    TextScan scan(*this, TextScan::Direction::backward, std::min(before, text.size()), floor);
    while (!scan.step(text, text.size() + 1)) {
    }
    return scan.match();
}

}  // namespace vantrel
