#include "model/parse_number.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>

namespace vantrel {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Where the grammar of a decimal number has put the parts of a field.
struct DecimalShape {
    bool negative = false;
    std::size_t mantissa_begin = 0;  // after the sign
    long long integer_digits = 0;    // digits before the decimal point
    long long leading_zeros = -1;    // digits before the first non-zero one; -1 if all are zero
    long long exponent = 0;          // saturated far beyond any double's range
};

std::optional<DecimalShape> match_decimal(std::string_view s) {
    DecimalShape shape;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        shape.negative = s[i] == '-';
        ++i;
    }
    shape.mantissa_begin = i;
    long long digits = 0;
    const auto take_digits = [&] {
        const std::size_t start = i;
        for (; i < s.size() && is_digit(s[i]); ++i, ++digits) {
            if (shape.leading_zeros < 0 && s[i] != '0') {
                shape.leading_zeros = digits;
            }
        }
        return i - start;
    };
    std::size_t mantissa_digits = take_digits();
    shape.integer_digits = digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        mantissa_digits += take_digits();
    }
    if (mantissa_digits == 0) {
        return std::nullopt;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool negative_exponent = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            negative_exponent = s[i] == '-';
            ++i;
        }
        if (i == s.size() || !is_digit(s[i])) {
            return std::nullopt;
        }
        for (; i < s.size() && is_digit(s[i]); ++i) {
            if (shape.exponent < 1'000'000) {
                shape.exponent = shape.exponent * 10 + (s[i] - '0');
            }
        }
        if (negative_exponent) {
            shape.exponent = -shape.exponent;
        }
    }
    if (i != s.size()) {
        return std::nullopt;
    }
    return shape;
}

}  // namespace

std::optional<double> parse_any_decimal(std::string_view field) {
    // from_chars reads the grammar of a decimal number, minus the plus sign, plus the words for
    // infinity and not-a-number: a number must start with a digit or a point after its sign.
    std::string_view unsigned_part = field;
    if (unsigned_part.starts_with('+') || unsigned_part.starts_with('-')) {
        unsigned_part.remove_prefix(1);
    }
    if (unsigned_part.empty() || !(is_digit(unsigned_part[0]) || unsigned_part[0] == '.')) {
        return std::nullopt;
    }
    const char* first = field.data() + (field[0] == '+' ? 1 : 0);
    const char* last = field.data() + field.size();
    double value = 0.0;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        // Out of range either way: the first significant digit's decimal place tells which.
        const std::optional<DecimalShape> shape = match_decimal(field);
        if (!shape) {
            return std::nullopt;
        }
        const long long magnitude =
            shape->integer_digits - shape->leading_zeros - 1 + shape->exponent;
        if (magnitude < 0) {
            return shape->negative ? -0.0 : 0.0;
        }
        return std::nullopt;
    }
    if (error != std::errc{} || end != last) {
        return std::nullopt;
    }
    return value;
}

std::optional<long long> parse_integer(std::string_view field) {
    if (field.starts_with('+')) {
        field.remove_prefix(1);
        if (field.starts_with('-')) {
            return std::nullopt;
        }
    }
    const char* last = field.data() + field.size();
    long long value = 0;
    const auto [end, error] = std::from_chars(field.data(), last, value);
    if (error != std::errc{} || end != last) {
        return std::nullopt;
    }
    return value;
}

}  // namespace vantrel
