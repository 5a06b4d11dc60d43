/*
 * Reads, steps back over and writes single characters of UTF-8 text. A byte that starts no valid
 * sequence counts as a character of its own, coded as invalid_byte plus that byte. character_at
 * decodes forward from a byte offset; character_before and inside_sequence lean on it to find
 * where characters begin; encode_character turns any code they return back into the same bytes.
 */
#include "text_characters.h"

namespace vantrel {

namespace {

bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

// Needs at below text.size(). Each further byte adds six payload bits: for C3 A9, code starts as
// 0x03, then (0x03 << 6) | 0x29 gives 0xE9, with length 2.
TextCharacter character_at(std::string_view text, std::size_t at) {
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
        // C0, C1, F5 and above, and a bare continuation byte can begin no valid sequence.
        return {invalid_byte + lead, 1};
    }
    // A sequence cut off by the end of the text is no character: only its lead byte is taken, as
    // an invalid one.
    if (text.size() - at < length) return {invalid_byte + lead, 1};
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = byte(k);
        // Only the second byte has a narrower range, set by the lead above; later ones need only
        // be continuations.
        if (k == 1 ? (next < low || next > high) : !is_continuation(next)) {
            return {invalid_byte + lead, 1};
        }
        code = (code << 6) | (next & 0x3F);
    }
    return {code, length};
}

// Needs at above zero. When the nearest lead byte's sequence does not end exactly at at, the byte
// just before at stands alone.
TextCharacter character_before(std::string_view text, std::size_t at) {
    // A valid sequence that ends here starts at the nearest byte before that is no continuation.
    for (std::size_t back = 1; back <= 4 && back <= at; ++back) {
        if (!is_continuation(static_cast<unsigned char>(text[at - back]))) {
            const TextCharacter character = character_at(text, at - back);
            if (character.length == back) return character;
            break;
        }
    }
    const auto byte = static_cast<unsigned char>(text[at - 1]);
    return {byte < 0x80 ? byte : invalid_byte + byte, 1};
}

bool inside_sequence(std::string_view text, std::size_t at) {
    if (at == 0 || at >= text.size()) return false;
    for (std::size_t back = 1; back <= 3 && back <= at; ++back) {
        if (!is_continuation(static_cast<unsigned char>(text[at - back]))) {
            return character_at(text, at - back).length > back;
        }
    }
    return false;
}

// out needs room for four bytes; the count written is returned.
std::size_t encode_character(char32_t code, unsigned char* out) {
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
    out[0] = static_cast<unsigned char>(0xF0 | (code >> 18));
    out[1] = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
    out[3] = static_cast<unsigned char>(0x80 | (code & 0x3F));
    return 4;
}

}  // namespace vantrel
