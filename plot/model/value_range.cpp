#include "model/value_range.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vantrel {
namespace {

// Small enough that 1e-09 wins below a thousand, large enough to move any double.
constexpr double relative_widening = 1e-12;

}  // namespace

bool ValueRange::follow(double lo, double hi) {
    double new_max = max_;
    double new_min = min_;
    if (hi > max_ || std::abs(hi - max_) > threshold) {
        new_max = hi;
    }
    if (lo < min_ || std::abs(lo - min_) > threshold) {
        new_min = lo;
    }
    if (std::abs(new_max - new_min) < epsilon) {
        const double widening =
            std::max(epsilon, relative_widening * std::max(std::abs(new_max), std::abs(new_min)));
        // Held within the doubles: a constant at the largest one widens on one side only.
        new_max = std::min(new_max + widening, std::numeric_limits<double>::max());
        new_min = std::max(new_min - widening, std::numeric_limits<double>::lowest());
    }
    const bool changed = new_max != max_ || new_min != min_;
    max_ = new_max;
    min_ = new_min;
    return changed;
}

}  // namespace vantrel
