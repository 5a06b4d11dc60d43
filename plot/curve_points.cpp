/*
 * Turns a HistoryRing's samples into canvas points for one curve in a plot area `w` pixels wide
 * and `h` high. curve_points spreads the n samples evenly from x = 0 to x = w. When there are more
 * than two samples per pixel column it hands over to m4_points, which emits at most four points
 * per column: first, lowest, highest and last. Otherwise all_points emits every sample. Each
 * sample goes through scaled, then disp, to get its y.
 */
#include "curve_points.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vantrel {
namespace {

// x of sample k of n: k * dx, except that the newest sits exactly on the right edge, which
// (n - 1) * dx can miss by a rounding step.
struct SampleX {
    double w;
    double dx;
    std::size_t n;
    double operator()(std::size_t k) const { return k + 1 == n ? w : static_cast<double>(k) * dx; }
};

// First sample index whose x falls in pixel column `column` or later.
std::size_t first_in_column(double column, const SampleX& x) {
    // A first guess, since ceil(column / dx) * dx reaches `column`; the loops below correct for
    // rounding and for the newest sample sitting at w. Example: dx = 0.3, column 1 gives k = 4;
    // x(3) = 0.9 floors to 0, so k stays 4.
    auto k = static_cast<std::size_t>(std::max(0.0, std::ceil(column / x.dx)));
    while (k > 0 && std::floor(x(k - 1)) >= column) {
        --k;
    }
    // Returns n when no sample reaches `column`.
    while (k < x.n && std::floor(x(k)) < column) {
        ++k;
    }
    return std::min(k, x.n);
}

void all_points(const HistoryRing& row, double scale, const ValueRange& range, const SampleX& x,
                double h, std::vector<Point>& out) {
    std::size_t k = 0;
    // The older run and then the newer one, so k counts samples oldest to newest across the ring's
    // two parts.
    for (const std::span<const double> run : {row.older_run(), row.newer_run()}) {
        for (const double sample : run) {
            out.push_back({x(k++), disp(scaled(sample, scale), range, h)});
        }
    }
}

void m4_points(const HistoryRing& row, double scale, const ValueRange& range, const SampleX& x,
               double h, std::vector<Point>& out) {
    const auto point = [&](std::size_t k) {
        return Point{x(k), disp(scaled(row.at(k), scale), range, h)};
    };
    std::size_t begin = 0;
    // Runs up to column w inclusive, because the newest sample sits exactly at x = w.
    for (double column = 0; column <= x.w && begin < x.n; ++column) {
        const std::size_t end = first_in_column(column + 1, x);
        // Four or fewer samples cost no more points than the reduced form, so they are all kept.
        if (end - begin <= 4) {
            for (std::size_t k = begin; k < end; ++k) {
                out.push_back(point(k));
            }
        } else {
            const Extremes e = row.extremes(begin, end);
            const double mid_x = (x(begin) + x(end - 1)) / 2;
            out.push_back(point(begin));
            // Low is emitted before high whatever their order in time; both sit at the column's
            // middle x.
            out.push_back({mid_x, disp(scaled(e.lo, scale), range, h)});
            out.push_back({mid_x, disp(scaled(e.hi, scale), range, h)});
            out.push_back(point(end - 1));
        }
        begin = end;
    }
}

}  // namespace

double scaled(double sample, double scale) {
    // A product that overflows to infinity lands on ±scaled_limit.
    return std::clamp(sample * scale, -scaled_limit, scaled_limit);
}

Extremes scaled_extremes(const HistoryRing& row, double scale) {
    const Extremes e = row.extremes();
    const double a = scaled(e.lo, scale);
    const double b = scaled(e.hi, scale);
    // A negative scale swaps the ends. Example: scale -2 with lo 1 and hi 3 gives -2 and -6, so
    // the result is {-6, -2}.
    return {std::min(a, b), std::max(a, b)};
}

void curve_points(const HistoryRing& row, double scale, const ValueRange& range, double w, double h,
                  std::vector<Point>& out) {
    out.clear();
    const std::size_t n = row.size();
    // With fewer than two samples no curve is drawn, and w / (n - 1) is never divided by zero.
    if (n < 2) {
        return;
    }
    const SampleX x{w, w / static_cast<double>(n - 1), n};
    // Example: w = 100 with n = 300 exceeds 200 and takes the reduced path; n = 150 emits all 150
    // points.
    if (static_cast<double>(n) > 2 * w) {
        m4_points(row, scale, range, x, h, out);
    } else {
        out.reserve(n);
        all_points(row, scale, range, x, h, out);
    }
}

}  // namespace vantrel
