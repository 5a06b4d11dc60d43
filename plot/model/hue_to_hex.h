#pragma once

#include <string>

namespace vantrel {

// The colour "#rrggbb" of hue `hue` (taken modulo 1) at saturation 0.5 and value 0.8.
std::string hue_to_hex(double hue);

}  // namespace vantrel
