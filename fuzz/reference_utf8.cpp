#include "reference_utf8.h"

#include <algorithm>
#include <bit>
#include <cstddef>

namespace vantrel {
namespace {

// The code points that UTF-8 writes with 1, 2, 3 and 4 bytes (index = length).
constexpr char32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
constexpr char32_t highest[] = {0, 0x7F, 0x7FF, 0xFFFF, 0x10FFFF};
constexpr char32_t first_surrogate = 0xD800;
constexpr char32_t last_surrogate = 0xDFFF;

unsigned char byte_at(std::string_view bytes, std::size_t i) {
    return static_cast<unsigned char>(bytes[i]);
}

// The number of leading one bits of a lead byte says how long its character is: none for one
// byte, two to four for that many. One (a continuation byte) or more than four lead nothing.
std::size_t declared_length(unsigned char lead) {
    const int ones = std::countl_one(lead);
    if (ones == 0) return 1;
    if (ones >= 2 && ones <= 4) return static_cast<std::size_t>(ones);
    return 0;
}

bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Whether `bytes` begin the encoding of at least one character: the code points that their
// bits leave open must meet the ones of that length, surrogates excluded.
bool begins_character(std::string_view bytes) {
    const std::size_t length = declared_length(byte_at(bytes, 0));
    if (length == 0 || bytes.size() > length) return false;
    const unsigned lead_bits = length == 1 ? 0x7F : 0xFFu >> (length + 1);
    char32_t value = byte_at(bytes, 0) & lead_bits;
    for (std::size_t i = 1; i < bytes.size(); ++i) {
        if (!is_continuation(byte_at(bytes, i))) return false;
        value = (value << 6) | (byte_at(bytes, i) & 0x3F);
    }
    const std::size_t open_bits = 6 * (length - bytes.size());
    const char32_t open_low = value << open_bits;
    const char32_t open_high = open_low | ((char32_t{1} << open_bits) - 1);
    const char32_t low = std::max(open_low, lowest[length]);
    const char32_t high = std::min(open_high, highest[length]);
    return low <= high && !(low >= first_surrogate && high <= last_surrogate);
}

}  // namespace

ReferenceDecoding reference_decode(std::string_view bytes) {
    ReferenceDecoding decoded;
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t begun = 0;
        for (std::size_t k = 1; k <= 4 && i + k <= bytes.size(); ++k) {
            if (begins_character(bytes.substr(i, k))) begun = k;
        }
        if (begun == 0) {
            ++i;
        } else if (begun == declared_length(byte_at(bytes, i))) {
            decoded.text.append(bytes.substr(i, begun));
            i += begun;
        } else if (i + begun == bytes.size()) {
            decoded.unfinished = bytes.substr(i);
            break;
        } else {
            i += begun;
        }
    }
    return decoded;
}

bool is_valid_utf8(std::string_view bytes) {
    const ReferenceDecoding decoded = reference_decode(bytes);
    return decoded.unfinished.empty() && decoded.text.size() == bytes.size();
}

std::u32string code_points(std::string_view valid_utf8) {
    std::u32string text;
    std::size_t i = 0;
    while (i < valid_utf8.size()) {
        const std::size_t length = declared_length(byte_at(valid_utf8, i));
        const unsigned lead_bits = length == 1 ? 0x7F : 0xFFu >> (length + 1);
        char32_t value = byte_at(valid_utf8, i) & lead_bits;
        for (std::size_t k = 1; k < length; ++k) {
            value = (value << 6) | (byte_at(valid_utf8, i + k) & 0x3F);
        }
        text.push_back(value);
        i += length;
    }
    return text;
}

std::string to_utf8(std::u32string_view text) {
    std::string bytes;
    for (const char32_t c : text) {
        std::size_t length = 1;
        while (c > highest[length])
            ++length;
        if (length == 1) {
            bytes.push_back(static_cast<char>(c));
            continue;
        }
        const unsigned lead_marker = 0xFF00u >> length;
        bytes.push_back(static_cast<char>((lead_marker | (c >> (6 * (length - 1)))) & 0xFF));
        for (std::size_t k = length - 1; k-- > 0;) {
            bytes.push_back(static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3F)));
        }
    }
    return bytes;
}

}  // namespace vantrel
