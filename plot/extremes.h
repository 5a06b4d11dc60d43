#pragma once

#include <algorithm>
#include <limits>

namespace vantrel {

// The smallest and largest of a set of samples; the empty set has lo = +inf, hi = -inf.
struct Extremes {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();

    void add(double value) {
        lo = std::min(lo, value);
        hi = std::max(hi, value);
    }
    void add(const Extremes& other) {
        lo = std::min(lo, other.lo);
        hi = std::max(hi, other.hi);
    }
    friend bool operator==(const Extremes&, const Extremes&) = default;
};

}  // namespace vantrel
