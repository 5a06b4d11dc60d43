/*
 * Turns hex text into bytes. read_hex_bytes skips separators, marks off each run of other
 * characters and hands it to read_group, which checks every character, skips a leading "0x" and
 * appends one byte per digit pair to the shared result. The first bad group ends the read.
 */
#include "sending/hex_bytes.h"

#include <algorithm>

#include "utf8/utf8.h"

namespace vantrel {
namespace {

bool is_separator(char c) {
    return c == ' ' || c == '\t' || c == ',';
}

int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Appends the bytes of one group, the text between two separators.
std::optional<HexError> read_group(std::string_view text, std::size_t begin, std::size_t size,
                                   std::string& bytes) {
    const std::string_view group = text.substr(begin, size);
    std::size_t first = 0;
    // Only a prefix at the group's start is skipped: "480x65" fails at its x.
    if (group.size() >= 2 && group[0] == '0' && (group[1] == 'x' || group[1] == 'X')) first = 2;
    for (std::size_t k = first; k < group.size(); ++k) {
        if (digit_value(group[k]) < 0) {
            const std::size_t at = begin + k;
            // A bad character is reported as its whole UTF-8 sequence so the error marks one
            // character; a byte that starts no valid sequence still spans 1.
            const std::size_t length =
                std::max<std::size_t>(utf8::valid_sequence_length(text, at), 1);
            return HexError{HexError::Kind::not_a_digit, begin, size, at, length};
        }
    }
    const std::size_t digits = group.size() - first;
    if (digits == 0) return HexError{HexError::Kind::no_digits, begin, size, begin, size};
    // "0x486" has three digits and fails whole rather than yielding 0x48 and a stray digit.
    if (digits % 2 != 0) return HexError{HexError::Kind::odd_digit_count, begin, size, begin, size};
    for (std::size_t k = first; k < group.size(); k += 2) {
        // Every digit was checked and the count is even, so k + 1 stays in the group: "6c" gives 6
        // * 16 + 12 = 108.
        bytes.push_back(static_cast<char>(digit_value(group[k]) * 16 + digit_value(group[k + 1])));
    }
    return std::nullopt;
}

}  // namespace

HexBytes read_hex_bytes(std::string_view text) {
    HexBytes result;
    std::size_t k = 0;
    while (k < text.size()) {
        if (is_separator(text[k])) {
            ++k;
            continue;
        }
        std::size_t end = k;
        while (end < text.size() && !is_separator(text[end]))
            ++end;
        if (auto error = read_group(text, k, end - k, result.bytes)) {
            // The bytes of earlier good groups are dropped.
            return HexBytes{{}, error};
        }
        k = end;
    }
    return result;
}

}  // namespace vantrel
