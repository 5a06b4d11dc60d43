#pragma once

#include <cstddef>
#include <string_view>

namespace vantrel {

// The characters of text as Find reads it: each valid UTF-8 sequence is one, and so is each byte
// that belongs to none. Any place can be told from the bytes near it, so a search may start
// anywhere and read either way.

// What stands for a byte that is no valid UTF-8: this plus the byte, above every code point.
constexpr char32_t invalid_byte = 0x110000;

struct TextCharacter {
    char32_t code = 0;
    std::size_t length = 1;
};

// The character that starts at `at`, which is below the text's size.
TextCharacter character_at(std::string_view text, std::size_t at);
// The character that ends at `at`, a boundary above zero.
TextCharacter character_before(std::string_view text, std::size_t at);
// Whether byte offset `at` lies within a valid sequence rather than between characters.
bool inside_sequence(std::string_view text, std::size_t at);
// Writes the character's bytes (an invalid byte as itself) and returns how many.
std::size_t encode_character(char32_t code, unsigned char* out);

}  // namespace vantrel
