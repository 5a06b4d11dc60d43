#pragma once

#include <optional>
#include <string_view>

#include "model/short_decimal.h"

namespace vantrel {

// parse_decimal for the fields that read_short_decimal leaves to it.
std::optional<double> parse_any_decimal(std::string_view field);

// Reads the whole of `field` as a decimal floating-point number: optional sign, ASCII digits
// with an optional decimal point, optional exponent. Words for infinity or not-a-number,
// hexadecimal forms, digit-group underscores, digits of other scripts and values too large
// for a double are refused: the plotter can only place finite values. A value too small for
// a double reads as zero.
inline std::optional<double> parse_decimal(std::string_view field) {
    if (double value = 0; read_short_decimal(field, value)) {
        return value;
    }
    return parse_any_decimal(field);
}

// Reads the whole of `field` as a decimal integer with an optional sign; refuses anything that
// does not fit a long long.
std::optional<long long> parse_integer(std::string_view field);

}  // namespace vantrel
