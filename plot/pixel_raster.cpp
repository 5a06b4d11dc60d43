#include "pixel_raster.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace vantrel {
namespace {

// std::floor and std::ceil are library calls on baseline x86-64; these inline to a few
// instructions, and the band loop makes two of them per pixel step. Arguments are clipped to
// the raster, well within int.
int floor_int(double v) {
    const int i = static_cast<int>(v);
    return v < i ? i - 1 : i;
}
int ceil_int(double v) {
    return -floor_int(-v);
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

// Steps along the major axis one pixel centre at a time and fills `line_width` pixels across.
// `steep` swaps the roles of x and y, so one loop serves steep and flat segments.
template <bool steep>
void band(const PixelRaster& r, Point a, Point b, std::uint32_t colour, int line_width) {
    const auto major = [](const Point& p) { return steep ? p.y : p.x; };
    const auto minor = [](const Point& p) { return steep ? p.x : p.y; };
    if (major(a) > major(b)) {
        std::swap(a, b);
    }
    const int major_limit = steep ? r.height : r.width;
    const int minor_limit = steep ? r.width : r.height;
    const double slope = (minor(b) - minor(a)) / (major(b) - major(a));
    const int first = std::max(ceil_int(major(a) - 0.5), 0);
    const int last = std::min(floor_int(major(b) - 0.5), major_limit - 1);
    // Measured across the major axis, a band of line_width / cos(angle) is line_width wide
    // across the segment itself.
    const double half = line_width * std::sqrt(1 + slope * slope) / 2;
    double centre = minor(a) + (first + 0.5 - major(a)) * slope;
    for (int m = first; m <= last; ++m, centre += slope) {
        const int from = std::max(ceil_int(centre - half - 0.5), 0);
        const int to = std::min(ceil_int(centre + half - 0.5), minor_limit);
        for (int n = from; n < to; ++n) {
            if constexpr (steep) {
                r.pixels[static_cast<std::ptrdiff_t>(m) * r.stride + n] = colour;
            } else {
                r.pixels[static_cast<std::ptrdiff_t>(n) * r.stride + m] = colour;
            }
        }
    }
}

}  // namespace

void draw_polyline(const PixelRaster& raster, const std::vector<Point>& points,
                   std::uint32_t colour, int line_width) {
    const double margin = line_width + 1;
    const double x_lo = -margin, y_lo = -margin;
    const double x_hi = raster.width + margin, y_hi = raster.height + margin;
    const auto inside = [&](const Point& p) {
        return p.x >= x_lo && p.x <= x_hi && p.y >= y_lo && p.y <= y_hi;
    };
    for (std::size_t i = 1; i < points.size(); ++i) {
        Point a = points[i - 1];
        Point b = points[i];
        // Square caps: each end reaches half the width beyond its point, which also fills the
        // joins between segments.
        const double length = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
        if (length > 0) {
            const double reach = line_width * 0.5 / length;
            const Point d{(b.x - a.x) * reach, (b.y - a.y) * reach};
            a = {a.x - d.x, a.y - d.y};
            b = {b.x + d.x, b.y + d.y};
        }
        if (!(inside(a) && inside(b)) && !clip(a, b, x_lo, y_lo, x_hi, y_hi)) {
            continue;
        }
        if (std::abs(b.y - a.y) > std::abs(b.x - a.x)) {
            band<true>(raster, a, b, colour, line_width);
        } else if (b.x != a.x) {
            band<false>(raster, a, b, colour, line_width);
        }
    }
}

}  // namespace vantrel
