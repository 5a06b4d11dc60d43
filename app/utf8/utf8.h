#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The steps through UTF-8 text that the console takes everywhere: where characters start, how
// Qt counts them in UTF-16 code units, and which bytes make a valid sequence.
namespace vantrel::utf8 {

// A byte of the form 10xxxxxx, which goes on a sequence and never starts one.
constexpr bool is_continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Length of the sequence a lead byte starts, 0 when it cannot start one.
constexpr int sequence_length(std::uint8_t lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Whether `byte` may stand at position `index` (1..3) of a sequence led by `lead`. The narrower
// ranges after E0, ED, F0 and F4 keep out overlong forms, surrogates and code points past U+10FFFF.
constexpr bool valid_continuation(std::uint8_t lead, int index, std::uint8_t byte) {
    if (index == 1) {
        switch (lead) {
            case 0xE0:
                return byte >= 0xA0 && byte <= 0xBF;
            case 0xED:
                return byte >= 0x80 && byte <= 0x9F;
            case 0xF0:
                return byte >= 0x90 && byte <= 0xBF;
            case 0xF4:
                return byte >= 0x80 && byte <= 0x8F;
            default:
                break;
        }
    }
    return byte >= 0x80 && byte <= 0xBF;
}

// Length of the valid sequence that starts at byte `at` of `text`, 0 where none does.
constexpr std::size_t valid_sequence_length(std::string_view text, std::size_t at) {
    const auto lead = static_cast<std::uint8_t>(text[at]);
    const auto length = static_cast<std::size_t>(sequence_length(lead));
    if (length == 0 || length > text.size() - at) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if (!valid_continuation(lead, static_cast<int>(k),
                                static_cast<std::uint8_t>(text[at + k]))) {
            return 0;
        }
    }
    return length;
}

// A byte's share of UTF-16 code units in valid UTF-8: a lead byte of four starts a surrogate pair.
constexpr std::size_t utf16_units_of(char c) {
    if (is_continuation(c)) return 0;
    return static_cast<unsigned char>(c) >= 0xF0 ? 2 : 1;
}

// UTF-16 code units in valid UTF-8 text.
constexpr std::size_t utf16_length(std::string_view text) {
    std::size_t units = 0;
    for (const char c : text)
        units += utf16_units_of(c);
    return units;
}

// The byte offset in valid UTF-8 `text` where its first `units` UTF-16 code units end; a split
// surrogate pair counts whole.
constexpr std::size_t offset_of_utf16(std::string_view text, std::size_t units) {
    std::size_t at = 0;
    std::size_t counted = 0;
    while (at < text.size() && counted < units) {
        counted += utf16_units_of(text[at]);
        ++at;
        while (at < text.size() && is_continuation(text[at]))
            ++at;
    }
    return at;
}

// The character boundary at or before byte `at` (the text's end past it).
constexpr std::size_t boundary_before(std::string_view text, std::size_t at) {
    if (at >= text.size()) return text.size();
    while (at > 0 && is_continuation(text[at]))
        --at;
    return at;
}

}  // namespace vantrel::utf8
