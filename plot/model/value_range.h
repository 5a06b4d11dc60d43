#pragma once

#include <algorithm>
#include <cmath>

namespace vantrel {

// The displayed value range, which follows the extremes of the scaled samples.
//
// Beyond the plain rule (follow an extreme that moves by more than 1e-06), an extreme outside
// the shown range is always followed, so a signal whose whole swing is tiny is still on the
// canvas and max never falls below min; and an empty range is widened by an amount relative to
// its value, so a constant above 2^24 still gets a range. So max > min always holds, given
// finite extremes with lo <= hi.
class ValueRange {
  public:
    static constexpr double epsilon = 1e-09;
    static constexpr double threshold = 1e-06;

    ValueRange() = default;
    // A range the user chose; `min` < `max` must hold.
    ValueRange(double min, double max) : max_(max), min_(min) {}

    // Follows the extremes lo..hi of the scaled samples; true when max or min changed.
    bool follow(double lo, double hi);

    double max() const { return max_; }
    double min() const { return min_; }

  private:
    double max_ = epsilon;
    double min_ = -epsilon;
};

// Pixel row of `val` on a plot area `h` pixels high: the top of the range at row 20, the
// bottom at row h - 20, rows growing downward. A ValueRange is never empty, so this never
// divides by zero. A range wider than the largest double (from near -1.8e308 to near 1.8e308),
// or a value whose distance from its bottom is (a grid line just above a range that starts near
// -1.8e308), is measured in halves, which are exact, so that no difference overflows.
// The free band above the top and below the bottom of the range, in pixels.
constexpr double disp_pad = 20;

// A range the user chose may lie far from the data: rows farther than this beyond the plot
// area are held there, so that every row is finite (a huge value in a narrow range would be
// infinitely far), and a line towards such a row still leaves the area less than a thousandth
// of a pixel from where it would.
constexpr double disp_reach = 1e9;

inline double disp_row(double share, double h) {
    return std::clamp((h - 2 * disp_pad) * (1 - share) + disp_pad, -disp_reach, h + disp_reach);
}

inline double disp(double val, const ValueRange& range, double h) {
    const double span = range.max() - range.min();
    const double offset = val - range.min();
    const double share = std::isfinite(span) && std::isfinite(offset)
                             ? offset / span
                             : (val / 2 - range.min() / 2) / (range.max() / 2 - range.min() / 2);
    return disp_row(share, h);
}

// The value that `disp` puts on pixel row `row`, for a plot area more than 2 * disp_pad high.
inline double value_at(double row, const ValueRange& range, double h) {
    const double share = 1 - (row - disp_pad) / (h - 2 * disp_pad);
    const double span = range.max() - range.min();
    return std::isfinite(span)
               ? range.min() + share * span
               : 2 * (range.min() / 2 + share * (range.max() / 2 - range.min() / 2));
}

}  // namespace vantrel
