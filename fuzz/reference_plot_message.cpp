/*
 * Reads a plot message on code points for comparison with the parser. reference_plot_message trims
 * the whole message, then each label and value field, with reference_trim, and hands each field to
 * reference_read_decimal, which checks its form character by character before std::strtod gives
 * the number.
 */
#include "reference_plot_message.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "reference_utf8.h"
#include "split_text.h"

namespace vantrel {
namespace {

bool is_space(char32_t c) {
    // Only these code points count as whitespace for trimming; any other is kept as part of a
    // label or field.
    static constexpr char32_t spaces[] = {
        U'\t',  U'\n',  U'\v',  U'\f',  U'\r',  0x1C,   0x1D,   0x1E,   0x1F,   U' ',
        0x85,   0xA0,   0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006,
        0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000,
    };
    return std::find(std::begin(spaces), std::end(spaces), c) != std::end(spaces);
}

bool all_digits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string without_sign(std::string text) {
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.erase(0, 1);
    return text;
}

}  // namespace

std::u32string reference_trim(std::u32string text) {
    while (!text.empty() && is_space(text.front()))
        text.erase(text.begin());
    while (!text.empty() && is_space(text.back()))
        text.pop_back();
    return text;
}

std::optional<double> reference_read_decimal(const std::u32string& field) {
    std::string ascii;
    for (const char32_t c : field) {
        // Any code point past ASCII rejects the field, so no digit outside ASCII counts.
        if (c > 0x7F) return std::nullopt;
        ascii.push_back(static_cast<char>(c));
    }
    // Only the first e or E splits; in "1e2e3" the exponent "2e3" then fails the digit check.
    const std::size_t e = ascii.find_first_of("eE");
    std::string mantissa = without_sign(ascii.substr(0, e));
    if (std::count(mantissa.begin(), mantissa.end(), '.') > 1) return std::nullopt;
    std::erase(mantissa, '.');
    // With the single point erased the mantissa must still hold a digit: "5." and ".5" pass, "."
    // and "-." fail.
    if (mantissa.empty() || !all_digits(mantissa)) return std::nullopt;
    if (e != std::string::npos) {
        const std::string exponent = without_sign(ascii.substr(e + 1));
        if (exponent.empty() || !all_digits(exponent)) return std::nullopt;
    }
    // The checks above leave only plain decimals, so forms strtod would also take, such as "inf",
    // "nan" or "0x1", are already rejected.
    const double value = std::strtod(ascii.c_str(), nullptr);
    // An overflowing field such as "1e999" reads as infinity and is rejected.
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

ReferencePlotData reference_plot_message(std::string_view message) {
    ReferencePlotData data;
    std::vector<std::u32string> labels;
    for (const std::u32string& line : split(reference_trim(code_points(message)), U'\n')) {
        const std::vector<std::u32string> pieces = split(line, U':');
        // Lines with no colon or with more than one are skipped and count no failure.
        if (pieces.size() != 2) continue;
        const std::u32string label = reference_trim(pieces[0]);
        // The first line with a label wins; a later duplicate is skipped before its value is read,
        // so even a bad value there counts no failure.
        if (std::find(labels.begin(), labels.end(), label) != labels.end()) continue;
        std::u32string field = reference_trim(pieces[1]);
        // Cut only at the first U' ': "3 units" gives "3", but "3\tunits" stays whole and fails.
        field = field.substr(0, field.find(U' '));
        const std::optional<double> value = reference_read_decimal(field);
        if (!value) {
            // The label is not recorded, so a later line with the same label can still give it a
            // value.
            ++data.failures;
            continue;
        }
        labels.push_back(label);
        data.labels.push_back(to_utf8(label));
        data.values.push_back(*value);
    }
    return data;
}

}  // namespace vantrel
