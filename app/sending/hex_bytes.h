#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

// Why a text is no hex bytes, and where, in bytes of the text.
struct HexError {
    enum class Kind {
        not_a_digit,      // a character that is neither a hex digit nor a separator
        odd_digit_count,  // a group whose digits do not pair up into bytes
        no_digits,        // "0x" with nothing after it
    };
    Kind kind;
    // The group the fault lies in: the characters between two separators.
    std::size_t group_begin;
    std::size_t group_size;
    // not_a_digit: the character that is none, a whole UTF-8 sequence (or one byte that starts
    // none); the group for the other kinds.
    std::size_t at;
    std::size_t size;
};

// The bytes a hex text stands for, or why it stands for none.
struct HexBytes {
    std::string bytes;
    std::optional<HexError> error;
};

// Reads a text such as "48 65 6c 0d". Each byte is two hex digits, in either case. Spaces, tabs
// and commas separate groups, and are optional: "48656c0d" and "0x48, 0x65" read too. A group
// is an even number of digits, after an optional "0x" or "0X", read two at a time. A text of
// separators only stands for no bytes. On an error the bytes are empty.
HexBytes read_hex_bytes(std::string_view text);

}  // namespace vantrel
