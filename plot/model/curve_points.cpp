#include "model/curve_points.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vantrel {
namespace {

void all_points(const HistoryRing& row, double scale, const ValueRange& range, const SampleX& x,
                double h, std::vector<Point>& out) {
    // Where every sample's distance from the range's bottom is finite, as it is unless samples
    // reach near the largest double, disp takes its plain form for each: known from the row's
    // extremes, it is worked out without a test per sample, in the very same arithmetic.
    const Extremes e = scaled_extremes(row, scale);
    const double span = range.max() - range.min();
    const double min = range.min();
    if (std::isfinite(span) && std::isfinite(e.lo - min) && std::isfinite(e.hi - min)) {
        // Each point is written below: a curve of the same length keeps its points' room.
        out.resize(x.n);
        Point* point = out.data();
        std::size_t k = 0;
        for (const std::span<const double> run : {row.older_run(), row.newer_run()}) {
            for (const double sample : run) {
                point[k] = {static_cast<double>(k) * x.dx,
                            disp_row((scaled(sample, scale) - min) / span, h)};
                ++k;
            }
        }
        point[x.n - 1].x = x.w;
        return;
    }
    out.clear();
    out.reserve(x.n);
    std::size_t k = 0;
    for (const std::span<const double> run : {row.older_run(), row.newer_run()}) {
        for (const double sample : run) {
            out.push_back({x(k++), disp(scaled(sample, scale), range, h)});
        }
    }
}

void m4_points(const HistoryRing& row, double scale, const ValueRange& range, const SampleX& x,
               double h, ColumnSummary& columns, std::vector<Point>& out) {
    const auto row_of = [&](double sample) { return disp(scaled(sample, scale), range, h); };
    for (const ColumnSummary::Column& column : columns.update(row, x)) {
        if (column.end - column.begin <= 4) {
            for (std::size_t k = column.begin; k < column.end; ++k) {
                out.push_back({x(k), row_of(row.at(k))});
            }
            continue;
        }
        const double mid_x = (x(column.begin) + x(column.end - 1)) / 2;
        out.push_back({x(column.begin), row_of(column.first)});
        out.push_back({mid_x, row_of(column.extremes.lo)});
        out.push_back({mid_x, row_of(column.extremes.hi)});
        out.push_back({x(column.end - 1), row_of(column.last)});
    }
}

}  // namespace

double scaled(double sample, double scale) {
    return std::clamp(sample * scale, -scaled_limit, scaled_limit);
}

Extremes scaled_extremes(const HistoryRing& row, double scale) {
    const Extremes e = row.extremes();
    const double a = scaled(e.lo, scale);
    const double b = scaled(e.hi, scale);
    return {std::min(a, b), std::max(a, b)};
}

void curve_points(const HistoryRing& row, double scale, const ValueRange& range, double w, double h,
                  ColumnSummary& columns, std::vector<Point>& out) {
    const std::size_t n = row.size();
    if (n < 2) {
        out.clear();
        return;
    }
    const SampleX x(w, n);
    if (static_cast<double>(n) > 2 * w) {
        out.clear();
        m4_points(row, scale, range, x, h, columns, out);
    } else {
        all_points(row, scale, range, x, h, out);
    }
}

}  // namespace vantrel
