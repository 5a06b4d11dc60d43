#pragma once

#include <string>

namespace vantrel {

// General format with `significant` digits, as printf's %g in the C locale: exponent form below
// 1e-4 or from 10^significant on, trailing zeros and point removed (1 -> "1", 1e-05 -> "1e-05").
std::string format_general(double value, int significant);

// The shortest decimal that reads back as exactly `value`; a whole number keeps ".0" (2 ->
// "2.0"), and the exponent form is used below 1e-4 and from 1e16 on ("1e-05", "1e+16").
std::string format_shortest(double value);

}  // namespace vantrel
