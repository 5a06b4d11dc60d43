/*
 * Checks curve_points, which turns a HistoryRing of samples, a scale and a ValueRange into screen
 * points across a width and height. The results are compared with a direct mapping through disp.
 * Each test builds a ring, gets a range from scaled_extremes through range_of, then calls
 * curve_points with a fresh ColumnSummary and point vector. Up to twice the width, each sample
 * becomes one point, spaced evenly from x 0 to the width. Past that, the reduced points must keep
 * each pixel column's first, last, top and bottom rows. Other cases cover a negative scale,
 * overflowing scales and samples far outside a narrow range.
 */
#include "model/curve_points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <vector>

namespace vantrel {
namespace {

// Pushes exactly `length` samples, so none of the ring's initial zeros remain. Each sample is a
// slow sine of amplitude 5 plus unit normal noise, and the same seed gives the same history.
HistoryRing noisy_history(std::size_t length, unsigned seed) {
    HistoryRing ring(length);
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0, 1);
    for (std::size_t i = 0; i < length; ++i) {
        ring.push(std::sin(static_cast<double>(i) * 0.01) * 5 + noise(random));
    }
    return ring;
}

// Builds the range the plot would follow for this ring at this scale: the extremes of the scaled
// samples, handed to follow once.
ValueRange range_of(const HistoryRing& ring, double scale) {
    ValueRange range;
    const Extremes e = scaled_extremes(ring, scale);
    range.follow(e.lo, e.hi);
    return range;
}

TEST(CurvePoints, SpacesEverySampleFromLeftEdgeToRightEdge) {
    HistoryRing ring(100);
    for (int i = 0; i < 100; ++i) {
        // Samples cycle through 0 to 6, so the range spans 0 to 6.
        ring.push(i % 7);
    }
    const ValueRange range = range_of(ring, 1);
    std::vector<Point> points;
    ColumnSummary columns;
    curve_points(ring, 1, range, 790, 400, columns, points);
    ASSERT_EQ(points.size(), 100u);
    for (std::size_t k = 0; k < points.size(); ++k) {
        // With 100 samples over width 790 the step is 790/99, about 7.98. Sample k sits at k times
        // that step, and its row is disp of the raw sample because the scale is 1.
        EXPECT_DOUBLE_EQ(points[k].x, static_cast<double>(k) * (790.0 / 99));
        EXPECT_DOUBLE_EQ(points[k].y, disp(ring.at(k), range, 400));
    }
    // Compared with exact equality, so the last x must be the width itself rather than whatever 99
    // times the step rounds to.
    EXPECT_EQ(points.back().x, 790);
}

TEST(CurvePoints, NegativeScaleTurnsTheCurveUpsideDown) {
    HistoryRing ring(10);
    for (int i = 1; i <= 10; ++i) {
        ring.push(i);
    }
    const ValueRange range = range_of(ring, -1);
    // Scaling 1..10 by -1 gives -10..-1, so the top of the range is -1.
    EXPECT_EQ(range.max(), -1);
    EXPECT_EQ(range.min(), -10);
    std::vector<Point> points;
    ColumnSummary columns;
    curve_points(ring, -1, range, 100, 400, columns, points);
    // The first sample, -1 after scaling, is the top of the range and lands on row 20. The last,
    // -10, is the bottom and lands on row 380, so rows grow downward inside a 20 row margin at
    // height 400.
    EXPECT_DOUBLE_EQ(points.front().y, 20);
    EXPECT_DOUBLE_EQ(points.back().y, 380);
}

TEST(CurvePoints, OverflowingScaleStaysFinite) {
    HistoryRing ring(4);
    ring.push(1e300);
    ring.push(-1e300);
    // 1e300 times 1e10 overflows to infinity, yet the range must come out clamped to the largest
    // and lowest finite doubles.
    const ValueRange range = range_of(ring, 1e10);
    EXPECT_EQ(range.max(), std::numeric_limits<double>::max());
    EXPECT_EQ(range.min(), std::numeric_limits<double>::lowest());
    std::vector<Point> points;
    ColumnSummary columns;
    // The ring has length 4 but only two pushes, so indices 0 and 1 still hold zeros and indices 2
    // and 3 hold the huge samples.
    curve_points(ring, 1e10, range, 100, 400, columns, points);
    for (const Point& p : points) {
        EXPECT_TRUE(std::isfinite(p.y));
    }
    // The +1e300 sample lands on the top row 20 and -1e300 on the bottom row 380, instead of at
    // infinity.
    EXPECT_DOUBLE_EQ(points[2].y, 20);
    EXPECT_DOUBLE_EQ(points[3].y, 380);
}

// A range chosen by zooming may be far narrower than the data: a sample whose row would be
// infinitely far still gets a finite one, and the line towards it leaves the plot area where
// the exact line does (long double reaches those rows, as a reference).
TEST(CurvePoints, SamplesFarOutsideANarrowRangeLeaveTheAreaWhereTheyShould) {
    const double w = 100;
    const double h = 400;
    for (const std::size_t length : {std::size_t{4}, std::size_t{1000}}) {  // every point, M4
        HistoryRing ring(length);
        for (std::size_t i = 0; i < length; ++i) {
            // Even samples are 0 and odd ones alternate between +1e300 and -1e300, so every
            // segment jumps from mid-area to far outside.
            ring.push(i % 2 == 0 ? 0.0 : (i % 4 == 1 ? 1e300 : -1e300));
        }
        // With a range of plus or minus 1e-9, 0 sits mid-area. The exact rows of the huge samples,
        // around plus or minus 1.8e311, lie beyond the largest double.
        const ValueRange range(-1e-9, 1e-9);
        std::vector<Point> points;
        ColumnSummary columns;
        curve_points(ring, 1, range, w, h, columns, points);
        ASSERT_GE(points.size(), 2u);
        for (std::size_t k = 0; k + 1 < points.size(); ++k) {
            const Point& a = points[k];
            const Point& b = points[k + 1];
            ASSERT_TRUE(std::isfinite(a.y) && std::isfinite(b.y)) << length << " " << k;
            // Only segments that start inside the area and end outside it are checked, because the
            // point where such a line crosses the edge is what gets drawn.
            if (a.y > 0 && a.y < h && (b.y < 0 || b.y > h)) {
                // The far sample is the one of the two away from 0 (which sits mid-area).
                const long double far_value = b.y < 0 ? 1e300L : -1e300L;
                // This is disp's mapping done without overflow: the drawable rows (h minus both
                // pads) times how far below the top of the range the value lies, plus the top pad.
                const long double exact_row =
                    (h - 2 * disp_pad) * (1 - (far_value + 1e-9L) / 2e-9L) + disp_pad;
                const double edge = b.y < 0 ? 0 : h;
                // Finds where the exact line meets the crossed edge by similar triangles along the
                // segment from a. drawn_x does the same with the row curve_points produced, and
                // the two must agree to a thousandth of a pixel.
                const long double exact_x = a.x + (b.x - a.x) * (a.y - edge) / (a.y - exact_row);
                const double drawn_x = a.x + (b.x - a.x) * (a.y - edge) / (a.y - b.y);
                EXPECT_NEAR(drawn_x, static_cast<double>(exact_x), 1e-3) << length << " " << k;
            }
        }
    }
}

TEST(CurvePoints, DrawsEverySampleUpToTwiceTheWidth) {
    // 200 samples against width 100 is exactly twice the width, so every sample is still drawn.
    const HistoryRing ring = noisy_history(200, 1);
    std::vector<Point> points;
    ColumnSummary columns;
    curve_points(ring, 1, range_of(ring, 1), 100, 400, columns, points);
    EXPECT_EQ(points.size(), 200u);
}

// Beyond twice the width, each pixel column keeps its first and last sample and the extent of
// all its samples: the same picture as drawing every sample.
class CurvePointsM4 : public ::testing::TestWithParam<std::size_t> {};

TEST_P(CurvePointsM4, KeepsEachColumnsFirstLastAndExtent) {
    const std::size_t n = GetParam();
    const double w = 100;
    const double h = 400;
    const HistoryRing ring = noisy_history(n, static_cast<unsigned>(n));
    const ValueRange range = range_of(ring, 2);
    std::vector<Point> points;
    ColumnSummary columns;
    curve_points(ring, 2, range, w, h, columns, points);
    // Each of the 100 pixel columns, plus the one holding x equal to the width, contributes at
    // most four points: first, last, top and bottom.
    EXPECT_LE(points.size(), 4 * (static_cast<std::size_t>(w) + 1));

    struct Column {
        double first_y = 0, last_y = 0;
        double top = std::numeric_limits<double>::infinity();
        double bottom = -std::numeric_limits<double>::infinity();
        bool seen = false;
    };
    // Groups points by the integer pixel column of their x. For each column it records the first
    // and last row and the smallest and largest row.
    const auto collect = [](const std::vector<Point>& pts) {
        std::map<int, Column> columns;
        for (const Point& p : pts) {
            Column& c = columns[static_cast<int>(std::floor(p.x))];
            if (!c.seen) {
                c.first_y = p.y;
                c.seen = true;
            }
            c.last_y = p.y;
            c.top = std::min(c.top, p.y);
            c.bottom = std::max(c.bottom, p.y);
        }
        return columns;
    };
    std::vector<Point> full;
    // Builds the unreduced curve as the first test checks it: even x steps, rows from disp of the
    // scaled sample, and the last x pinned to the width.
    const double dx = w / static_cast<double>(n - 1);
    for (std::size_t k = 0; k < n; ++k) {
        full.push_back({static_cast<double>(k) * dx, disp(ring.at(k) * 2, range, h)});
    }
    full.back().x = w;
    const std::map<int, Column> expected = collect(full);
    const std::map<int, Column> reduced = collect(points);
    // Both curves must touch the same set of columns before each column's four values are
    // compared.
    ASSERT_EQ(reduced.size(), expected.size());
    for (const auto& [x, c] : expected) {
        const Column& r = reduced.at(x);
        EXPECT_DOUBLE_EQ(r.first_y, c.first_y) << "column " << x;
        EXPECT_DOUBLE_EQ(r.last_y, c.last_y) << "column " << x;
        EXPECT_DOUBLE_EQ(r.top, c.top) << "column " << x;
        EXPECT_DOUBLE_EQ(r.bottom, c.bottom) << "column " << x;
    }
    // The reduced curve must still begin and end on the exact first and last points of the full
    // one.
    EXPECT_EQ(points.front(), full.front());
    EXPECT_EQ(points.back(), full.back());
}

// Every length exceeds twice the width of 100, from just above it (201) to 100000.
INSTANTIATE_TEST_SUITE_P(Lengths, CurvePointsM4, ::testing::Values(201, 350, 1000, 12345, 100000));

}  // namespace
}  // namespace vantrel
