/*
 * Renders bytes as one printable line. Valid multi-byte UTF-8 and printable ASCII are copied
 * whole; any other byte is escaped on its own.
 */
#include "serial/printable.h"

#include "utf8/utf8.h"

namespace vantrel {

std::string printable(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        const std::size_t length = utf8::valid_sequence_length(bytes, at);
        // A valid one-byte sequence is ASCII, of which control bytes, DEL and backslash are still
        // escaped. A length of 0 means no valid sequence starts here.
        if (length > 1 || (length == 1 && byte >= 0x20 && byte != 0x7f && byte != '\\')) {
            out.append(bytes.substr(at, length));
            at += length;
            continue;
        }
        switch (byte) {
            case '\n':
                out += "\\n";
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
            // Any other byte, such as a lone continuation byte, becomes \x and two lowercase
            // digits: 0xff gives "\xff".
            default: {
                constexpr char digits[] = "0123456789abcdef";
                out += "\\x";
                out += digits[byte >> 4];
                out += digits[byte & 0xf];
            }
        }
        // An escape covers a single byte, so a broken sequence is escaped byte by byte.
        ++at;
    }
    return out;
}

}  // namespace vantrel
