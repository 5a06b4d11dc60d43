/*
 * Finds a needle in UTF-8 text, either byte for byte or with both sides case-folded, and reports
 * matches only where they start and end between characters. fold_case maps a code point through
 * three tables: runs shifted by one offset, alternating upper and lower pairs, and sorted single
 * mappings. The constructor folds the needle once and marks every lead byte a folded match could
 * begin with. Exact searches go to Boyer-Moore-Horspool searchers; folded ones scan byte by byte,
 * skipping bytes absent from first_bytes_ and testing the rest with folded_end.
 */
#include "text_search.h"

#include <algorithm>
#include <functional>
#include <iterator>

namespace vantrel {

namespace {

// A byte that is no valid UTF-8 stands for itself, above every code point.
constexpr char32_t invalid_byte = 0x110000;

bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// One decoded character: a code point, or invalid_byte plus a lone byte, and the bytes it took.
struct Unit {
    char32_t code = 0;
    std::size_t length = 1;
};

// The character at `at`: a valid UTF-8 sequence, or else the one byte there.
Unit decode_at(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t code = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
        return {invalid_byte + lead, 1};
    }
    if (text.size() - at < length) return {invalid_byte + lead, 1};
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = byte(k);
        if (k == 1 ? (next < low || next > high) : !is_continuation(next)) {
            return {invalid_byte + lead, 1};
        }
        code = (code << 6) | (next & 0x3F);
    }
    return {code, length};
}

// Whether byte offset `at` lies within a valid sequence rather than between characters.
bool inside_sequence(std::string_view text, std::size_t at) {
    if (at == 0 || at >= text.size()) return false;
    // The nearest byte before at that is no continuation, at most three back, starts the sequence
    // at lies in if its decoded length reaches past at: in C3 A9, at 1 finds C3 one back with
    // length 2, so it lies inside.
    for (std::size_t back = 1; back <= 3 && back <= at; ++back) {
        if (!is_continuation(static_cast<unsigned char>(text[at - back]))) {
            return decode_at(text, at - back).length > back;
        }
    }
    return false;
}

// The first byte the UTF-8 form of code begins with, so first_bytes_ can be indexed by it; an
// invalid byte gives back that byte.
std::size_t lead_byte(char32_t code) {
    if (code >= invalid_byte) return code - invalid_byte;
    if (code < 0x80) return code;
    if (code < 0x800) return 0xC0 | (code >> 6);
    if (code < 0x10000) return 0xE0 | (code >> 12);
    return 0xF0 | (code >> 18);
}

// Upper and lower case side by side, the upper one first, from `first` to `last`.
struct Pairs {
    char32_t first;
    char32_t last;
};
constexpr Pairs pairs[] = {
    {0x0100, 0x012F}, {0x0132, 0x0137}, {0x0139, 0x0148}, {0x014A, 0x0177}, {0x0179, 0x017E},
    {0x0182, 0x0185}, {0x0187, 0x0188}, {0x018B, 0x018C}, {0x0191, 0x0192}, {0x0198, 0x0199},
    {0x01A0, 0x01A5}, {0x01A7, 0x01A8}, {0x01AC, 0x01AD}, {0x01AF, 0x01B0}, {0x01B3, 0x01B6},
    {0x01B8, 0x01B9}, {0x01BC, 0x01BD}, {0x01CD, 0x01DC}, {0x01DE, 0x01EF}, {0x01F4, 0x01F5},
    {0x01F8, 0x021F}, {0x0222, 0x0233}, {0x023B, 0x023C}, {0x0241, 0x0242}, {0x0246, 0x024F},
    {0x0370, 0x0373}, {0x0376, 0x0377}, {0x03D8, 0x03EF}, {0x03F7, 0x03F8}, {0x03FA, 0x03FB},
    {0x0460, 0x0481}, {0x048A, 0x04BF}, {0x04C1, 0x04CE}, {0x04D0, 0x052F}, {0x1E00, 0x1E95},
    {0x1EA0, 0x1EFF},
};

// Upper case letters from `first` to `last` whose lower case lies `shift` further on.
struct Run {
    char32_t first;
    char32_t last;
    int shift;
};
constexpr Run runs[] = {
    {0x00C0, 0x00D6, 32},   {0x00D8, 0x00DE, 32}, {0x0388, 0x038A, 37},
    {0x038E, 0x038F, 63},   {0x0391, 0x03A1, 32}, {0x03A3, 0x03AB, 32},
    {0x03FD, 0x03FF, -130}, {0x0400, 0x040F, 80}, {0x0410, 0x042F, 32},
};

struct Single {
    char32_t from;
    char32_t to;
};
// Sorted by `from`.
constexpr Single singles[] = {
    {0x00B5, 0x03BC}, {0x0178, 0x00FF}, {0x017F, 0x0073}, {0x0181, 0x0253}, {0x0186, 0x0254},
    {0x0189, 0x0256}, {0x018A, 0x0257}, {0x018E, 0x01DD}, {0x018F, 0x0259}, {0x0190, 0x025B},
    {0x0193, 0x0260}, {0x0194, 0x0263}, {0x0196, 0x0269}, {0x0197, 0x0268}, {0x019C, 0x026F},
    {0x019D, 0x0272}, {0x019F, 0x0275}, {0x01A6, 0x0280}, {0x01A9, 0x0283}, {0x01AE, 0x0288},
    {0x01B1, 0x028A}, {0x01B2, 0x028B}, {0x01B7, 0x0292}, {0x01C4, 0x01C6}, {0x01C5, 0x01C6},
    {0x01C7, 0x01C9}, {0x01C8, 0x01C9}, {0x01CA, 0x01CC}, {0x01CB, 0x01CC}, {0x01F1, 0x01F3},
    {0x01F2, 0x01F3}, {0x01F6, 0x0195}, {0x01F7, 0x01BF}, {0x0220, 0x019E}, {0x023A, 0x2C65},
    {0x023D, 0x019A}, {0x023E, 0x2C66}, {0x0243, 0x0180}, {0x0244, 0x0289}, {0x0245, 0x028C},
    {0x037F, 0x03F3}, {0x0386, 0x03AC}, {0x038C, 0x03CC}, {0x03C2, 0x03C3}, {0x03CF, 0x03D7},
    {0x03D0, 0x03B2}, {0x03D1, 0x03B8}, {0x03D5, 0x03C6}, {0x03D6, 0x03C0}, {0x03F0, 0x03BA},
    {0x03F1, 0x03C1}, {0x03F4, 0x03B8}, {0x03F5, 0x03B5}, {0x03F9, 0x03F2}, {0x04C0, 0x04CF},
    {0x1E9B, 0x1E61}, {0x1E9E, 0x00DF}, {0x2126, 0x03C9}, {0x212A, 0x006B}, {0x212B, 0x00E5},
};
// No code point at or above this one folds to another.
constexpr char32_t folded_below = 0x2200;

}  // namespace

char32_t fold_case(char32_t code) {
    // ASCII folds directly: 'A' (0x41) becomes 'a' (0x61).
    if (code < 0x80) return code >= 'A' && code <= 'Z' ? code + 32 : code;
    if (code >= folded_below) return code;
    // Runs are tried before pairs and pairs before singles, so the first table covering a code
    // point decides its fold.
    for (const Run& run : runs) {
        if (code >= run.first && code <= run.last) {
            return static_cast<char32_t>(static_cast<int>(code) + run.shift);
        }
    }
    for (const Pairs& pair : pairs) {
        if (code >= pair.first && code <= pair.last) {
            // An even offset from first is an upper case letter and steps one on to its lower; an
            // odd one is already lower: first+2 folds to first+3, while first+3 stays.
            return (code - pair.first) % 2 == 0 ? code + 1 : code;
        }
    }
    // lower_bound needs singles sorted by from; a code point in no table folds to itself.
    const auto found =
        std::lower_bound(std::begin(singles), std::end(singles), code,
                         [](const Single& single, char32_t c) { return single.from < c; });
    return found != std::end(singles) && found->from == code ? found->to : code;
}

TextSearch::TextSearch(std::string_view needle, bool case_sensitive)
    : needle_(needle), case_sensitive_(case_sensitive) {
    // Case-sensitive and empty needles need no folded form; the exact searchers use needle_
    // itself.
    if (case_sensitive_ || needle_.empty()) return;
    for (std::size_t at = 0; at < needle_.size();) {
        const Unit unit = decode_at(needle_, at);
        folded_.push_back(fold_case(unit.code));
        at += unit.length;
    }
    // Every character that folds as the needle's first one does may start a match.
    const char32_t first = folded_.front();
    first_bytes_[lead_byte(first)] = true;
    if (first < invalid_byte) {
        // Every code point below folded_below is folded once, surrogates skipped as they have no
        // UTF-8 form; for needle "k" this marks 'k', 'K' and the lead byte of any other code point
        // folding to 'k'. An invalid first byte is matched only by itself, so its own byte
        // suffices.
        for (char32_t code = 0; code < folded_below; ++code) {
            if ((code < 0xD800 || code > 0xDFFF) && fold_case(code) == first) {
                first_bytes_[lead_byte(code)] = true;
            }
        }
    }
}

std::size_t TextSearch::longest_match() const {
    // Each folded character may be matched by up to four text bytes, so a two-character needle may
    // span eight.
    return case_sensitive_ ? needle_.size() : 4 * folded_.size();
}

std::optional<TextMatch> TextSearch::find_next(std::string_view text, std::size_t from,
                                               std::size_t limit) const {
    limit = std::min(limit, text.size());
    // limit is clamped first, so npos means to the end of the text.
    if (needle_.empty() || from >= limit) return std::nullopt;
    if (case_sensitive_) return exact_next(text, from, limit);
    for (std::size_t at = from; at < limit; ++at) {
        // The only check made for most bytes: those no match can start with are passed over.
        if (!first_bytes_[static_cast<unsigned char>(text[at])]) continue;
        // folded_end consumes whole characters, so only the start needs testing for a boundary.
        if (const auto end = folded_end(text, at); end && !inside_sequence(text, at)) {
            return TextMatch{at, *end};
        }
    }
    return std::nullopt;
}

std::optional<TextMatch> TextSearch::find_previous(std::string_view text, std::size_t before,
                                                   std::size_t floor) const {
    before = std::min(before, text.size());
    if (needle_.empty() || floor >= before) return std::nullopt;
    if (case_sensitive_) return exact_previous(text, before, floor);
    // at runs from before - 1 down to floor, so the first match found is the last one.
    for (std::size_t at = before; at-- > floor;) {
        if (!first_bytes_[static_cast<unsigned char>(text[at])]) continue;
        if (const auto end = folded_end(text, at); end && !inside_sequence(text, at)) {
            return TextMatch{at, *end};
        }
    }
    return std::nullopt;
}

std::optional<TextMatch> TextSearch::exact_next(std::string_view text, std::size_t from,
                                                std::size_t limit) const {
    const std::size_t length = needle_.size();
    // Matches that start before `limit` end before this.
    const std::size_t end = std::min(text.size(), limit + length - 1);
    const std::boyer_moore_horspool_searcher searcher(needle_.begin(), needle_.end());
    while (from < limit) {
        const auto [found, found_end] = searcher(text.begin() + static_cast<std::ptrdiff_t>(from),
                                                 text.begin() + static_cast<std::ptrdiff_t>(end));
        if (found == found_end) return std::nullopt;
        const auto begin = static_cast<std::size_t>(found - text.begin());
        // A byte match that starts or ends inside a multi-byte character is no match of
        // characters; the search goes on one byte further.
        if (!inside_sequence(text, begin) && !inside_sequence(text, begin + length)) {
            return TextMatch{begin, begin + length};
        }
        from = begin + 1;
    }
    return std::nullopt;
}

std::optional<TextMatch> TextSearch::exact_previous(std::string_view text, std::size_t before,
                                                    std::size_t floor) const {
    const std::size_t length = needle_.size();
    // The needle backwards through the text backwards: the first found is the last match.
    const std::boyer_moore_horspool_searcher searcher(needle_.rbegin(), needle_.rend());
    // The bound lets a match that starts just before before end past it.
    std::size_t end = std::min(text.size(), before + length - 1);
    while (end >= floor + length) {
        const auto from =
            std::make_reverse_iterator(text.begin() + static_cast<std::ptrdiff_t>(end));
        const auto to =
            std::make_reverse_iterator(text.begin() + static_cast<std::ptrdiff_t>(floor));
        const auto found = searcher(from, to).first;
        if (found == to) return std::nullopt;
        // found lies d bytes into the reversed range, so the match ends d bytes before end: in
        // "abcabc" with needle "bc" and end 6, the reversed text "cbacba" yields "cb" at once, d
        // is 0 and the match spans 4 to 6.
        const std::size_t match_end = end - static_cast<std::size_t>(found - from);
        const std::size_t begin = match_end - length;
        if (!inside_sequence(text, begin) && !inside_sequence(text, match_end)) {
            return TextMatch{begin, match_end};
        }
        // The next search stops one byte earlier, so it can still find a match overlapping this
        // one.
        end = match_end - 1;
    }
    return std::nullopt;
}

std::optional<std::size_t> TextSearch::folded_end(std::string_view text, std::size_t at) const {
    // One text character per folded needle character, each folding to the same code point; text
    // that runs out first gives no match.
    for (const char32_t code : folded_) {
        if (at >= text.size()) return std::nullopt;
        const Unit unit = decode_at(text, at);
        if (fold_case(unit.code) != code) return std::nullopt;
        at += unit.length;
    }
    return at;
}

}  // namespace vantrel
