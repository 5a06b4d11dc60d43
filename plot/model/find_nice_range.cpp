#include "model/find_nice_range.h"

#include <algorithm>
#include <cmath>

#include "model/number_format.h"

namespace vantrel {
namespace {

// Far more lines than any range gives (about a dozen); only a step lost to rounding gets here.
constexpr double most_values = 1000;

double nice(double s) {
    return s <= 1 ? 1 : s <= 2 ? 2 : 5;
}

// Near the ends of the doubles the range's width, or the multiples of the step just beyond it,
// overflow. The step then comes from half the width, which is exact, and multiples beyond the
// largest double are left out: they would lie in the pad bands, outside the range.
std::vector<double> values_near_the_ends(double xmin, double xmax) {
    const double half = xmax / 2 - xmin / 2;
    const double n = std::ceil(std::log10(half / 2.5) - 1);
    const double step = nice(half / std::pow(10.0, n + 1) * 2) * std::pow(10.0, n);
    const double first = std::floor(xmin / step);
    const double count = std::min(std::ceil(xmax / step) - first + 1, most_values);
    std::vector<double> values;
    for (int k = 0; k < static_cast<int>(count); ++k) {
        const double value = (first + k) * step;
        if (std::isfinite(value)) {
            values.push_back(value);
        }
    }
    return values;
}

}  // namespace

std::vector<double> find_nice_range(double xmin, double xmax, std::ostream& failures) {
    const double diff = xmax - xmin;
    const double n = std::ceil(std::log10(diff / 5) - 1);
    const double step = nice(diff / std::pow(10.0, n + 1)) * std::pow(10.0, n);
    const double bot = std::floor(xmin / step) * step;
    const double count = std::ceil((xmax + step - bot) / step);

    const char* reason = nullptr;
    if (!std::isfinite(xmin) || !std::isfinite(xmax)) {
        reason = "no grid for a range that is not finite";
    } else if (!(xmax > xmin)) {
        reason = "no grid for an empty or inverted range";
    } else if (!std::isfinite(diff) || !std::isfinite(bot) || !std::isfinite(xmax + step)) {
        return values_near_the_ends(xmin, xmax);
    } else if (!(step > 0) || !(count <= most_values)) {
        reason = "no grid step for this range";
    }
    if (reason != nullptr) {
        failures << reason << std::endl;
        failures << format_shortest(xmin) << ' ' << format_shortest(xmax) << ' '
                 << format_shortest(bot) << ' ' << format_shortest(xmax + step) << ' '
                 << format_shortest(step) << std::endl;
        return {};
    }
    const double d = (bot + step) - bot;
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < static_cast<int>(count); ++k) {
        values.push_back(bot + k * d);
    }
    return values;
}

}  // namespace vantrel
