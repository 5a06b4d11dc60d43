/*
 * Trims whitespace from both ends of a UTF-8 string view without copying: each end repeatedly
 * loses one whitespace character of one to three bytes until its outermost character is not
 * whitespace. ASCII bytes are judged by range tests, and only a byte at or above 0x80 leads to the
 * checks of the two- and three-byte encodings.
 */
#include "model/trim_space.h"

#include <cstddef>

namespace vantrel {
namespace {

bool is_ascii_space(unsigned char c) {
    return (c >= 0x09 && c <= 0x0d) || (c >= 0x1c && c <= 0x20);
}

bool is_three_byte_space(unsigned char b0, unsigned char b1, unsigned char b2) {
    switch (b0) {
        case 0xe1:
            return b1 == 0x9a && b2 == 0x80;
        case 0xe2:
            return (b1 == 0x80 &&
                    ((b2 >= 0x80 && b2 <= 0x8a) || b2 == 0xa8 || b2 == 0xa9 || b2 == 0xaf)) ||
                   (b1 == 0x81 && b2 == 0x9f);
        case 0xe3:
            return b1 == 0x80 && b2 == 0x80;
        default:
            return false;
    }
}

// Length in bytes of the whitespace character that starts `text`, or 0.
std::size_t leading_space(std::string_view text) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (text.empty()) {
        return 0;
    }
    if (is_ascii_space(at(0))) {
        return 1;
    }
    // Sizes are checked before any later byte is read, so a multibyte sequence cut short at the
    // end of the view is never read past.
    if (text.size() >= 2 && at(0) == 0xc2 && (at(1) == 0x85 || at(1) == 0xa0)) {
        return 2;
    }
    if (text.size() >= 3 && is_three_byte_space(at(0), at(1), at(2))) {
        return 3;
    }
    return 0;
}

// Length in bytes of the whitespace character that ends `text`, or 0.
std::size_t trailing_space(std::string_view text) {
    const std::size_t n = text.size();
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (n == 0) {
        return 0;
    }
    if (is_ascii_space(at(n - 1))) {
        return 1;
    }
    // The end is read backwards: a lone continuation byte, or a lead byte missing its followers,
    // matches nothing and stops the trimming.
    if (n >= 2 && at(n - 2) == 0xc2 && (at(n - 1) == 0x85 || at(n - 1) == 0xa0)) {
        return 2;
    }
    if (n >= 3 && is_three_byte_space(at(n - 3), at(n - 2), at(n - 1))) {
        return 3;
    }
    return 0;
}

}  // namespace

std::string_view trim_space(std::string_view text) {
    // Most ends are plain ASCII: the checks for longer characters run only past a byte >= 0x80.
    while (!text.empty()) {
        const auto first = static_cast<unsigned char>(text.front());
        const std::size_t n = is_ascii_space(first) ? 1 : first < 0x80 ? 0 : leading_space(text);
        if (n == 0) {
            break;
        }
        text.remove_prefix(n);
    }
    // The trailing loop works on what the leading loop left, so an input made only of spaces is
    // already empty here.
    while (!text.empty()) {
        const auto last = static_cast<unsigned char>(text.back());
        const std::size_t n = is_ascii_space(last) ? 1 : last < 0x80 ? 0 : trailing_space(text);
        if (n == 0) {
            break;
        }
        text.remove_suffix(n);
    }
    return text;
}

}  // namespace vantrel
