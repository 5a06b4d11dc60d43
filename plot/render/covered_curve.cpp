#include "render/covered_curve.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace vantrel {
namespace {

// A stretch spans this many columns: wider ones take fewer tests, but a curve's rise over them
// makes their boxes taller than its pixels and less often covered.
constexpr double stretch_columns = 48;
// Bounds are widened by this much, so that no rounding in the tracer's own arithmetic reaches
// past them.
constexpr double slack = 1e-6;
// Far beyond any raster, where rounding by an offset (std::floor and std::ceil are library
// calls on baseline x86-64) still keeps a billionth of a pixel.
constexpr double far = 3e6;
constexpr int offset = 1 << 22;

// The first pixel whose centre lies at v or beyond, and the last whose centre lies at v or
// before, as the tracer rounds.
int first_from(double v) {
    return offset - static_cast<int>(offset - std::clamp(v - 0.5, -far, far));
}
int last_to(double v) {
    return static_cast<int>(std::clamp(v - 0.5, -far, far) + offset) - offset;
}
// The last pixel whose centre lies before v.
int last_before(double v) {
    return first_from(v) - 1;
}

using Box = CoveredCurve::Box;

// Every pixel the tracer can give the segment from a to b. Along the major axis the square caps
// reach half the width beyond the ends; across it the band reaches half the width divided by
// the cosine of the slope, at most (1 + slope² / 2) times it, and the caps a slope times half
// the width more.
Box reach_of(Point a, Point b, int line_width) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    if (dx == 0 && dy == 0) return {};
    const double half = line_width * 0.5;
    const bool steep = std::abs(dy) > std::abs(dx);
    const double slope = steep ? dx / dy : dy / dx;
    const double across = half * (std::abs(slope) + 1 + slope * slope / 2) + slack;
    const double along = half + slack;
    const double x_lo = std::min(a.x, b.x), x_hi = std::max(a.x, b.x);
    const double y_lo = std::min(a.y, b.y), y_hi = std::max(a.y, b.y);
    if (steep) {
        return {first_from(x_lo - across), first_from(y_lo - along), last_before(x_hi + across),
                last_to(y_hi + along)};
    }
    return {first_from(x_lo - along), first_from(y_lo - across), last_to(x_hi + along),
            last_before(y_hi + across)};
}

}  // namespace

void CoveredCurve::Box::take(const Box& other) {
    if (other.empty()) return;
    if (empty()) {
        *this = other;
        return;
    }
    left = std::min(left, other.left);
    top = std::min(top, other.top);
    right = std::max(right, other.right);
    bottom = std::max(bottom, other.bottom);
}

void CoveredCurve::forget() {
    known_.clear();
    proven_.clear();
}

bool CoveredCurve::covers(const CoveredPixels& covered, const std::vector<Point>& points,
                          int line_width, int width, int height) {
    const std::size_t n = points.size();
    if (n < 2 || width <= 0 || height <= 0) {
        return true;
    }
    // Reaches are of one width.
    if (line_width != line_width_) {
        forget();
        line_width_ = line_width;
    }
    // The points this curve shares with the last one, bit for bit (0 and -0 may trace apart),
    // and so the reaches of their segments.
    const std::size_t known = known_.size();
    std::size_t same = 0;
    while (same < std::min(n, known) &&
           std::memcmp(&points[same], &known_[same], sizeof(Point)) == 0) {
        ++same;
    }
    known_.resize(n);
    std::copy(points.begin() + same, points.end(), known_.begin() + same);
    // Segment i runs from point i - 1 to point i. Those that this curve does not share (all
    // from point `same` on) reach no column left of `fresh`.
    reach_.resize(n);
    int fresh = INT_MAX;
    for (std::size_t i = std::max<std::size_t>(same, 1); i < n; ++i) {
        reach_[i] = reach_of(points[i - 1], points[i], line_width);
        if (!reach_[i].empty()) {
            fresh = std::min(fresh, reach_[i].left);
        }
    }
    // The leading stretches found covered whose points this curve shares are covered still,
    // unless they ended with the last curve's points and this one goes on. Of the others, the
    // columns that only shared segments reach are.
    std::size_t proven = 0;
    while (proven < proven_.size() && proven_[proven].hi <= same &&
           (proven_[proven].hi < known || proven_[proven].hi == n)) {
        ++proven;
    }
    earlier_.assign(proven_.begin() + static_cast<std::ptrdiff_t>(proven), proven_.end());
    proven_.resize(proven);
    auto earlier = earlier_.begin();
    // A segment's box reaches at most 2.5 half widths and half a pixel beyond its ends'
    // columns.
    const double most_reach = line_width * 1.25 + 1;
    runs_.resize(static_cast<std::size_t>(width));
    for (std::size_t first = proven_.empty() ? 1 : proven_.back().end; first < n;) {
        std::size_t end = first;
        Box stretch;
        while (end < n &&
               (end == first || points[end - 1].x - points[first - 1].x < stretch_columns)) {
            stretch.take(reach_[end]);
            ++end;
        }
        const int from = std::max(stretch.left, 0);
        const int to = std::min(stretch.right, width - 1);
        if (stretch.empty() || from > to) {
            proven_.push_back({first, end, end});
            first = end;
            continue;
        }
        // A column's pixels run from the topmost to the lowest row of all segments reaching
        // it, which may lie in the stretches further right: those are taken along. Those on
        // the left were, with the first stretch whose columns reach this column.
        std::size_t hi = end;
        while (hi < n && points[hi - 1].x - most_reach <= to) {
            ++hi;
        }
        Box reached;
        for (std::size_t i = first; i < hi; ++i) {
            reached.take(reach_[i]);
        }
        if (!covered.covers(reached.left, reached.top, reached.right, reached.bottom)) {
            // When the last curve's stretch from here was found covered, so are the columns
            // from `from` to `done`, left of every segment that this curve does not share: only
            // segments of that stretch reach them.
            while (earlier != earlier_.end() && earlier->first < first) {
                ++earlier;
            }
            const int done = earlier != earlier_.end() && earlier->first == first
                                 ? std::max(from - 1, std::min(to, fresh - 1))
                                 : from - 1;
            // Only the segments that reach the other columns are traced, and those columns
            // cleared.
            std::size_t traced = first;
            while (traced < hi && reach_[traced].right <= done) {
                ++traced;
            }
            const int clear_from = std::max({reached.left, done + 1, 0});
            const int clear_to = std::min(reached.right, width - 1);
            if (clear_from <= clear_to) {
                std::fill(runs_.begin() + clear_from, runs_.begin() + clear_to + 1, ColumnRun{});
            }
            trace_segments(points, traced, hi, line_width, width, height, runs_.data());
            if (!covered.covers(runs_, ColumnSpan{done + 1, to})) {
                return false;
            }
        }
        proven_.push_back({first, end, hi});
        first = end;
    }
    return true;
}

}  // namespace vantrel
