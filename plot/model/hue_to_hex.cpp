/*
 * Turns a hue into a "#rrggbb" colour by the six-sector HSV-to-RGB conversion at fixed saturation
 * and value, then writes each channel as two lowercase hex digits.
 */
#include "model/hue_to_hex.h"

#include <cmath>

namespace vantrel {

std::string hue_to_hex(double hue) {
    constexpr double s = 0.5;
    constexpr double v = 0.8;
    // Only the fraction counts, so 1.25 and -0.75 both give 0.25; k is then the sector, 0 to 5,
    // and f the place within it.
    const double h = hue - std::floor(hue);
    const double k = std::floor(h * 6.0);
    const double f = h * 6.0 - k;
    const double p = v * (1.0 - s);
    const double q = v * (1.0 - s * f);
    const double t = v * (1.0 - s * (1.0 - f));
    // These are sector 0's channels, which the default case keeps: hue 0 gives r 0.8 and g and b
    // 0.4, written "#cc6666".
    double r = v, g = t, b = p;
    switch (static_cast<int>(k) % 6) {
        case 1:
            r = q, g = v, b = p;
            break;
        case 2:
            r = p, g = v, b = t;
            break;
        case 3:
            r = p, g = q, b = v;
            break;
        case 4:
            r = t, g = p, b = v;
            break;
        case 5:
            r = v, g = p, b = q;
            break;
        default:
            break;
    }
    // Written digit by digit: a recolour formats one colour per series, tens of thousands.
    constexpr char digits[] = "0123456789abcdef";
    std::string text = "#";
    for (const double channel : {r, g, b}) {
        const auto byte = static_cast<unsigned>(channel * 255.0);
        text += digits[byte / 16 % 16];
        text += digits[byte % 16];
    }
    return text;
}

}  // namespace vantrel
