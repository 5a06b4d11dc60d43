/*
 * Writes doubles as text through to_chars. format_general passes a digit count straight on, and
 * format_shortest takes the shortest scientific form and lays its digits out again in plain or
 * exponent notation.
 */
#include "model/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace vantrel {

// Every number is written through to_chars, which takes no locale: a German or French desktop
// must not turn the decimal point into a comma.
std::string format_general(double value, int significant) {
    char text[64];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, significant);
    return std::string(text, result.ptr);
}

std::string format_shortest(double value) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value > 0 ? "inf" : "-inf";
    }
    // The shortest round-trip digits come as "d.ddde+XX"; lay them out again.
    char text[64];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    const std::string_view scientific(text, static_cast<std::size_t>(result.ptr - text));
    const std::size_t e = scientific.find('e');
    const bool negative = scientific[0] == '-';
    std::string digits;
    for (const char c : scientific.substr(negative ? 1 : 0, e - (negative ? 1 : 0))) {
        if (c != '.') {
            digits += c;
        }
    }
    int exponent = 0;
    const std::string_view exponent_text = scientific.substr(e + 1);
    // from_chars takes no leading plus, so the exponent's '+' is stepped over.
    std::from_chars(exponent_text.data() + (exponent_text[0] == '+' ? 1 : 0),
                    exponent_text.data() + exponent_text.size(), exponent);

    std::string out = negative ? "-" : "";
    // Exponent form for values below 1e-4 or from 1e16 on; a one-digit exponent is padded, so 1e-5
    // comes out as "1e-05".
    if (exponent < -4 || exponent >= 16) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out += digits.substr(1);
        }
        const int magnitude = std::abs(exponent);
        out += exponent < 0 ? "e-" : "e+";
        if (magnitude < 10) {
            out += '0';
        }
        char tail[8];
        return out + std::string(tail, std::to_chars(tail, tail + sizeof tail, magnitude).ptr);
    }
    // Small values get zeros after the point: "1.5e-04" gives digits 15 and exponent -4, so "0."
    // plus three zeros, "0.00015".
    if (exponent < 0) {
        return out + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    // A whole number is padded to its length and keeps ".0": "2e+00" gives "2.0", and "1.2e+03"
    // gives "1200.0".
    if (digits.size() <= whole) {
        return out + digits + std::string(whole - digits.size(), '0') + ".0";
    }
    // Otherwise the point goes after exponent+1 digits: "1.2345e+03" gives "1234.5".
    return out + digits.substr(0, whole) + "." + digits.substr(whole);
}

}  // namespace vantrel
