/*
 * Reads hex text by regular expressions: each run of characters other than space, tab and comma
 * must wholly match the group form, or the result is nothing, and each pair of digits becomes one
 * byte. Text with no groups gives an empty string.
 */
#include "reference_hex.h"

#include <charconv>
#include <regex>

namespace vantrel {

bool reference_hex_group(std::string_view group) {
    static const std::regex form("(0[xX])?([0-9a-fA-F]{2})+");
    return std::regex_match(group.begin(), group.end(), form);
}

std::optional<std::string> reference_hex_bytes(std::string_view text) {
    static const std::regex group("[^ \t,]+");
    std::string bytes;
    for (std::cregex_iterator it(text.data(), text.data() + text.size(), group), end; it != end;
         ++it) {
        std::string_view digits((*it)[0].first, static_cast<std::size_t>(it->length()));
        if (!reference_hex_group(digits)) return std::nullopt;
        // The form needs at least two characters, so digits[1] exists; only the prefix can put an
        // x there.
        if (digits[1] == 'x' || digits[1] == 'X') digits.remove_prefix(2);
        for (std::size_t k = 0; k < digits.size(); k += 2) {
            unsigned value = 0;
            // Two hex digits, so the value is within 0 to 255; "0xA1" gives one byte 0xA1.
            std::from_chars(digits.data() + k, digits.data() + k + 2, value, 16);
            bytes.push_back(static_cast<char>(value));
        }
    }
    return bytes;
}

}  // namespace vantrel
