#include "find_nice_range.h"

#include <cmath>

#include "number_format.h"

namespace vantrel {
namespace {

// Far more lines than any range gives (about a dozen); only a step lost to rounding gets here.
constexpr double most_values = 1000;

}  // namespace

std::vector<double> find_nice_range(double xmin, double xmax, std::ostream& failures) {
    const double diff = xmax - xmin;
    const double n = std::ceil(std::log10(diff / 5) - 1);
    double s = diff / std::pow(10.0, n + 1);
    s = s <= 1 ? 1 : s <= 2 ? 2 : 5;
    const double step = s * std::pow(10.0, n);
    const double bot = std::floor(xmin / step) * step;
    const double count = std::ceil((xmax + step - bot) / step);

    const char* reason = nullptr;
    if (!std::isfinite(xmin) || !std::isfinite(xmax)) {
        reason = "no grid for a range that is not finite";
    } else if (!(xmax > xmin)) {
        reason = "no grid for an empty or inverted range";
    } else if (!std::isfinite(step) || !(step > 0) || !std::isfinite(bot) ||
               !(count <= most_values)) {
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
