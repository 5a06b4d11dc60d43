/*
 * Reads and writes the characters Find matches. character_at decodes one valid UTF-8 sequence or
 * else one lone byte, placed above every code point. character_before finds the character ending
 * at a place by looking back to the nearest byte that is no continuation. inside_sequence tells
 * whether a place splits a valid sequence, and encode_character turns either kind back into bytes.
 */
#include "text/text_characters.h"

#include <cstdint>

#include "utf8/utf8.h"

namespace vantrel {

TextCharacter character_at(std::string_view text, std::size_t at) {
    const auto lead = static_cast<std::uint8_t>(text[at]);
    const int length = utf8::sequence_length(lead);
    if (length == 1) return {lead, 1};
    // A lead that starts no sequence, or whose sequence is cut off by the text's end, is a
    // character of its own, so the next read starts at the byte after it.
    const TextCharacter invalid{invalid_byte + lead, 1};
    if (length == 0 || text.size() - at < static_cast<std::size_t>(length)) return invalid;
    // The lead's own bits, those after its marker.
    char32_t code = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const auto next = static_cast<std::uint8_t>(text[at + static_cast<std::size_t>(k)]);
        // Every continuation is checked against the lead and its place in the sequence; on the
        // first that fails, only the lead counts.
        if (!utf8::valid_continuation(lead, k, next)) return invalid;
        code = (code << 6) | (next & 0x3F);
    }
    return {code, static_cast<std::size_t>(length)};
}

TextCharacter character_before(std::string_view text, std::size_t at) {
    // A valid sequence that ends here starts at the nearest byte before that is no continuation.
    for (std::size_t back = 1; back <= 4 && back <= at; ++back) {
        if (!utf8::is_continuation(text[at - back])) {
            const TextCharacter character = character_at(text, at - back);
            // The sequence ends here only if its length reaches exactly back to `at`; otherwise
            // the byte before `at` stands alone.
            if (character.length == back) return character;
            break;
        }
    }
    const auto byte = static_cast<unsigned char>(text[at - 1]);
    return {byte < 0x80 ? byte : invalid_byte + byte, 1};
}

bool inside_sequence(std::string_view text, std::size_t at) {
    if (at == 0 || at >= text.size()) return false;
    // A four-byte sequence has its lead at most three bytes back from any place inside it, so
    // three looks are enough.
    for (std::size_t back = 1; back <= 3 && back <= at; ++back) {
        if (!utf8::is_continuation(text[at - back])) {
            return character_at(text, at - back).length > back;
        }
    }
    return false;
}

std::size_t encode_character(char32_t code, unsigned char* out) {
    // Codes from invalid_byte up give back the byte they stand for: invalid_byte + 0xC3 writes
    // 0xC3.
    if (code >= invalid_byte) {
        out[0] = static_cast<unsigned char>(code - invalid_byte);
        return 1;
    }
    if (code < 0x80) {
        out[0] = static_cast<unsigned char>(code);
        return 1;
    }
    if (code < 0x800) {
        out[0] = static_cast<unsigned char>(0xC0 | (code >> 6));
        out[1] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000) {
        out[0] = static_cast<unsigned char>(0xE0 | (code >> 12));
        out[1] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        return 3;
    }
    // What is left, up to 0x10FFFF, takes four bytes.
    out[0] = static_cast<unsigned char>(0xF0 | (code >> 18));
    out[1] = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
    out[3] = static_cast<unsigned char>(0x80 | (code & 0x3F));
    return 4;
}

}  // namespace vantrel
