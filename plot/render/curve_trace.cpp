#include "render/curve_trace.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace vantrel {
namespace {

// std::floor and std::ceil are library calls on baseline x86-64. Moved to positive numbers, a
// truncation is a floor: one conversion, without the compare and adjust that a negative number
// would need. Arguments are clamped near the layer first, well within +-offset (a layer is far
// narrower than four million pixels); the offset keeps them to about a billionth of a pixel.
constexpr int floor_offset = 1 << 22;

int floor_int(double v) {
    return static_cast<int>(v + floor_offset) - floor_offset;
}
int ceil_int(double v) {
    return floor_offset - static_cast<int>(floor_offset - v);
}

// Liang-Barsky: trims the segment a-b to the box; false when nothing of it is inside.
bool clip(Point& a, Point& b, double x_lo, double y_lo, double x_hi, double y_hi) {
    double t0 = 0;
    double t1 = 1;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - x_lo, x_hi - a.x, a.y - y_lo, y_hi - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) {
                return false;
            }
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) {
            return false;
        }
    }
    const Point start = a;
    a = {start.x + t0 * dx, start.y + t0 * dy};
    b = {start.x + t1 * dx, start.y + t1 * dy};
    return true;
}

class Tracer {
  public:
    Tracer(int width, int height, ColumnRun* runs) : width_(width), height_(height), runs_(runs) {}

    void add_flat(Point a, Point b, double half);
    void add_steep(Point a, Point b, double half);

  private:
    void cover(int column, int first_row, int last_row);

    int width_;
    int height_;
    ColumnRun* runs_;
};

// `column` is within the raster: the callers' loops keep it there. An empty run of rows leaves
// the column as it is, without a branch, which a curve's edge columns would often mispredict.
inline void Tracer::cover(int column, int first_row, int last_row) {
    const bool none = first_row > last_row;
    first_row = none ? INT_MAX : first_row;
    last_row = none ? INT_MIN : last_row;
    ColumnRun& run = runs_[column];
    run.first = std::min(run.first, first_row);
    run.last = std::max(run.last, last_row);
}

// One pixel column at a time: the rows within `half` of the segment's height at the column's
// centre.
void Tracer::add_flat(Point a, Point b, double half) {
    if (a.x > b.x) {
        std::swap(a, b);
    }
    const double slope = (b.y - a.y) / (b.x - a.x);
    const int first = std::max(ceil_int(a.x - 0.5), 0);
    const int last = std::min(floor_int(b.x - 0.5), width_ - 1);
    // `half` is at least half a pixel (the line's width is one or more, measured along the
    // minor axis), so every column gets a row or more: no run is empty.
    for (int x = first; x <= last; ++x) {
        const double centre = a.y + (x + 0.5 - a.x) * slope;
        ColumnRun& run = runs_[x];
        run.first = std::min(run.first, ceil_int(centre - half - 0.5));
        run.last = std::max(run.last, ceil_int(centre + half - 0.5) - 1);
    }
}

// The segment's rows take the columns within `half` of its x at each row's centre; for each
// column those rows are one run, found by solving for where the segment enters and leaves it.
void Tracer::add_steep(Point a, Point b, double half) {
    if (a.y > b.y) {
        std::swap(a, b);
    }
    const int first_row = std::max(ceil_int(a.y - 0.5), 0);
    const int last_row = std::min(floor_int(b.y - 0.5), height_ - 1);
    if (first_row > last_row) {
        return;
    }
    const double k = (b.x - a.x) / (b.y - a.y);  // x per row, |k| < 1
    const double x_first = a.x + (first_row + 0.5 - a.y) * k;
    const double x_last = a.x + (last_row + 0.5 - a.y) * k;
    const int first_column = ceil_int(std::min(x_first, x_last) - half - 0.5);
    const int last_column = ceil_int(std::max(x_first, x_last) + half - 0.5) - 1;
    // Row n holds column c when c + 0.5 - half < x(n) <= c + 0.5 + half.
    const int from = std::max(first_column, 0);
    const int to = std::min(last_column, width_ - 1);
    if (k == 0) {
        for (int c = from; c <= to; ++c) {
            if (a.x > c + 0.5 - half && a.x <= c + 0.5 + half) {
                cover(c, first_row, last_row);
            }
        }
        return;
    }
    const double rows_per_x = (b.y - a.y) / (b.x - a.x);
    const auto row_at = [&](double x) {
        const double n = a.y - 0.5 + (x - a.x) * rows_per_x;
        return std::clamp(n, first_row - 1.0, last_row + 1.0);
    };
    if (k > 0) {
        for (int c = from; c <= to; ++c) {
            cover(c, std::max(first_row, floor_int(row_at(c + 0.5 - half)) + 1),
                  std::min(last_row, floor_int(row_at(c + 0.5 + half))));
        }
    } else {
        for (int c = from; c <= to; ++c) {
            cover(c, std::max(first_row, ceil_int(row_at(c + 0.5 + half))),
                  std::min(last_row, ceil_int(row_at(c + 0.5 - half)) - 1));
        }
    }
}

}  // namespace

void trace_segments(const std::vector<Point>& points, std::size_t first_point,
                    std::size_t end_point, int line_width, int width, int height, ColumnRun* runs) {
    end_point = std::min(end_point, points.size());
    if (width <= 0 || height <= 0) {
        return;
    }
    Tracer tracer(width, height, runs);
    const double margin = line_width + 1;
    const double x_lo = -margin, y_lo = -margin;
    const double x_hi = width + margin, y_hi = height + margin;
    const auto inside = [&](const Point& p) {
        return p.x >= x_lo && p.x <= x_hi && p.y >= y_lo && p.y <= y_hi;
    };
    for (std::size_t i = std::max<std::size_t>(first_point, 1); i < end_point; ++i) {
        Point a = points[i - 1];
        Point b = points[i];
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double length = std::sqrt(dx * dx + dy * dy);
        if (length == 0) {
            continue;
        }
        // Square caps: each end reaches half the width beyond its point, which also fills the
        // joins between segments.
        const double reach = line_width * 0.5 / length;
        a = {a.x - dx * reach, a.y - dy * reach};
        b = {b.x + dx * reach, b.y + dy * reach};
        if (!(inside(a) && inside(b)) && !clip(a, b, x_lo, y_lo, x_hi, y_hi)) {
            continue;
        }
        // Measured along the minor axis, the band is line_width / cos(angle) across, and
        // cos(angle) is the major axis's share of the length.
        if (std::abs(dy) > std::abs(dx)) {
            tracer.add_steep(a, b, line_width * length / (2 * std::abs(dy)));
        } else {
            tracer.add_flat(a, b, line_width * length / (2 * std::abs(dx)));
        }
    }
}

ColumnSpan trace_curve(const std::vector<Point>& points, int line_width, int width, int height,
                       ColumnRun* runs) {
    if (width <= 0 || height <= 0 || points.size() < 2) {
        return {};
    }
    trace_segments(points, 1, points.size(), line_width, width, height, runs);
    const double margin = line_width + 1;
    const auto [lowest, highest] = std::minmax_element(
        points.begin(), points.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
    const auto column = [&](double x) {
        return static_cast<int>(std::clamp(x, -margin, width + margin));
    };
    return {std::max(column(lowest->x) - line_width - 2, 0),
            std::min(column(highest->x) + line_width + 2, width - 1)};
}

}  // namespace vantrel
