/*
 * Finds a needle in text for comparison with the search code. characters cuts bytes into
 * characters with decode, same compares one pair of characters, and reference_matches tries the
 * needle at every character of the text, so matches may overlap. Case-insensitive comparison goes
 * through fold_case on code points.
 */
#include "reference_search.h"

#include <optional>
#include <string>

#include "text/case_folding.h"

namespace vantrel {

namespace {

struct Character {
    std::size_t begin;
    std::size_t length;
    std::optional<char32_t> code;  // none: a byte that is no UTF-8
};

// The code point that the `length` bytes at `at` encode, if they encode one in that many.
std::optional<char32_t> decode(std::string_view text, std::size_t at, std::size_t length) {
    // Fewer bytes left than the length tried gives no code point.
    if (text.size() - at < length) return std::nullopt;
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
    // The lead's marker bits and the payload bits it keeps, by length.
    static constexpr unsigned char marker[] = {0, 0x00, 0xC0, 0xE0, 0xF0};
    static constexpr unsigned char marker_mask[] = {0, 0x80, 0xE0, 0xF0, 0xF8};
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    static constexpr char32_t largest[] = {0, 0x7F, 0x7FF, 0xFFFF, 0x10FFFF};
    // The lead must carry the marker of this length; for length 1 that means its high bit is
    // clear.
    if ((byte(0) & marker_mask[length]) != marker[length]) return std::nullopt;
    char32_t code = byte(0) & static_cast<unsigned char>(~marker_mask[length]);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0) != 0x80) return std::nullopt;
        code = (code << 6) | (byte(k) & 0x3F);
    }
    // Overlong forms are rejected: C0 80 gives 0, below the smallest two-byte code point.
    if (code < smallest[length] || code > largest[length]) return std::nullopt;
    // Surrogates are no characters in UTF-8.
    if (code >= 0xD800 && code <= 0xDFFF) return std::nullopt;
    return code;
}

std::vector<Character> characters(std::string_view text) {
    std::vector<Character> result;
    for (std::size_t at = 0; at < text.size();) {
        Character character{at, 1, std::nullopt};
        // The lead markers of the four lengths exclude one another, so at most one length decodes;
        // if none does, the single byte stands as a character with no code.
        for (std::size_t length = 1; length <= 4 && !character.code; ++length) {
            if (const auto code = decode(text, at, length)) character = {at, length, code};
        }
        result.push_back(character);
        at += character.length;
    }
    return result;
}

bool same(std::string_view text, const Character& a, std::string_view needle, const Character& b,
          bool case_sensitive) {
    // A byte that is no UTF-8 matches only the same byte, and with case kept every character
    // compares by its bytes.
    if (!a.code || !b.code || case_sensitive)
        return text.substr(a.begin, a.length) == needle.substr(b.begin, b.length);
    return fold_case(*a.code) == fold_case(*b.code);
}

}  // namespace

std::vector<std::pair<std::size_t, std::size_t>> reference_matches(std::string_view text,
                                                                   std::string_view needle,
                                                                   bool case_sensitive) {
    const std::vector<Character> in_text = characters(text);
    const std::vector<Character> in_needle = characters(needle);
    std::vector<std::pair<std::size_t, std::size_t>> matches;
    // An empty needle gives no matches at all.
    if (in_needle.empty()) return matches;
    // Every start is tried: "aa" in "aaa" gives the byte spans 0 to 2 and 1 to 3.
    for (std::size_t i = 0; i + in_needle.size() <= in_text.size(); ++i) {
        bool found = true;
        for (std::size_t k = 0; k < in_needle.size() && found; ++k)
            found = same(text, in_text[i + k], needle, in_needle[k], case_sensitive);
        if (!found) continue;
        const Character& last = in_text[i + in_needle.size() - 1];
        // The span is taken from the text's characters, so with case folded it may hold a
        // different number of bytes than the needle.
        matches.emplace_back(in_text[i].begin, last.begin + last.length);
    }
    return matches;
}

std::size_t reference_characters(std::string_view text) {
    // Each byte that is no UTF-8 counts as one character.
    return characters(text).size();
}

}  // namespace vantrel
