/*
 * Converts between escaped text and raw bytes. decode_escapes turns the escapes in a --text value
 * into bytes and rejects anything it does not know. escape_bytes renders received bytes for
 * display, using hex escapes for the unprintable ones.
 */
#include "device_sim/escapes.h"

#include <charconv>
#include <stdexcept>

namespace vantrel::device_sim {

std::string decode_escapes(std::string_view text) {
    std::string out;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] != '\\') {
            out.push_back(text[k]);
            continue;
        }
        // A backslash at the very end reads as '\0', which falls to the default case and throws.
        const char kind = k + 1 < text.size() ? text[++k] : '\0';
        switch (kind) {
            case 'n':
                out.push_back('\n');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case '\\':
                out.push_back('\\');
                break;
            case 'x': {
                unsigned byte = 0;
                const char* digits = text.data() + k + 1;
                // Both k+1 and k+2 must be in range, and from_chars must then consume exactly two
                // hex digits. So "\x4" and "\x4g" throw, while "\x41" gives 65, which is 'A'.
                const bool two_digits = k + 2 < text.size();
                if (!two_digits ||
                    std::from_chars(digits, digits + 2, byte, 16).ptr != digits + 2) {
                    throw std::invalid_argument("\\x needs two hex digits");
                }
                out.push_back(static_cast<char>(byte));
                // Skips the two digits; the loop's ++k then moves past the second one.
                k += 2;
                break;
            }
            default:
                throw std::invalid_argument("unknown escape in: " + std::string(text));
        }
    }
    return out;
}

std::string escape_bytes(std::string_view bytes) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\n':
                // Only the newline gets a real line break after its escape, so the printed text
                // breaks where the received bytes did.
                out += "\\n\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                // A byte outside 0x20..0x7e becomes \x plus two lowercase hex digits. For 0xC3,
                // 0xC3 >> 4 = 12 gives 'c' and 0xC3 & 0xf = 3 gives '3', so it prints as "\xc3".
                if (byte >= 0x20 && byte < 0x7f) {
                    out.push_back(c);
                } else {
                    out += "\\x";
                    out.push_back(hex[byte >> 4]);
                    out.push_back(hex[byte & 0xf]);
                }
        }
    }
    return out;
}

}  // namespace vantrel::device_sim
