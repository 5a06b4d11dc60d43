/*
 * Turns history entries into lines and back. append_escaped writes each byte either as itself or
 * as a backslash escape, so no entry holds a raw newline and each line is one entry. unescape
 * reverses this byte by byte.
 */
#include "history/history_format.h"

#include <optional>

namespace vantrel {
namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";

// Both cases are read, though append_escaped writes upper case only.
std::optional<int> hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

void append_escaped(std::string& out, std::string_view entry) {
    for (const char c : entry) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // DEL counts as a control byte too. Byte 0x1b gives high digit 0x1b >> 4 = 1 and
                // low digit 0x1b & 0xf = 11, so it is written "\x1B".
                if (byte < 0x20 || byte == 0x7f) {
                    out += "\\x";
                    out.push_back(hex_digits[byte >> 4]);
                    out.push_back(hex_digits[byte & 0xf]);
                } else {
                    out.push_back(c);
                }
        }
    }
}

std::string unescape(std::string_view line) {
    std::string entry;
    for (std::size_t k = 0; k < line.size(); ++k) {
        const std::string_view rest = line.substr(k);
        // A backslash as the line's last byte starts no escape and is kept as it is.
        if (rest.size() >= 2 && rest[0] == '\\') {
            switch (rest[1]) {
                case '\\':
                    entry.push_back('\\');
                    ++k;
                    continue;
                case 'n':
                    entry.push_back('\n');
                    ++k;
                    continue;
                case 'r':
                    entry.push_back('\r');
                    ++k;
                    continue;
                case 't':
                    entry.push_back('\t');
                    ++k;
                    continue;
                case 'x':
                    // "\x" without two hex digits after it, as in "\xZ1", keeps the backslash, and
                    // the bytes after it are read as plain text.
                    if (rest.size() >= 4) {
                        const auto high = hex_value(rest[2]);
                        const auto low = hex_value(rest[3]);
                        if (high && low) {
                            entry.push_back(static_cast<char>(*high * 16 + *low));
                            // Three here and the loop's ++k pass over all four bytes of "\xHH".
                            k += 3;
                            continue;
                        }
                    }
                    break;
                default:
                    break;
            }
        }
        entry.push_back(line[k]);
    }
    return entry;
}

}  // namespace

std::string format_history(const std::vector<std::string>& entries) {
    std::string text;
    for (const auto& entry : entries) {
        append_escaped(text, entry);
        text.push_back('\n');
    }
    return text;
}

std::vector<std::string> parse_history(std::string_view text) {
    std::vector<std::string> entries;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // An empty entry would be written as an empty line and so lost on reading;
        // CommandHistory::add never stores one.
        if (!line.empty()) entries.push_back(unescape(line));
        // A last line without its '\n' is still read.
        text.remove_prefix(end == text.npos ? text.size() : end + 1);
    }
    return entries;
}

}  // namespace vantrel
