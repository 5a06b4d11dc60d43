#pragma once

#include <cstddef>

namespace vantrel {

// x of sample k of n on a plot area w pixels wide: k * dx with dx = w / (n - 1), except that the
// newest sits exactly on the right edge, which (n - 1) * dx can miss by a rounding step.
struct SampleX {
    SampleX(double width, std::size_t samples)
        : w(width), dx(width / static_cast<double>(samples - 1)), n(samples) {}

    double operator()(std::size_t k) const { return k + 1 == n ? w : static_cast<double>(k) * dx; }

    double w;
    double dx;
    std::size_t n;
};

}  // namespace vantrel
