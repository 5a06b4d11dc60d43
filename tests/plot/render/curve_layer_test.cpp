/*
 * Draws curves with CurveLayer into a target set inside a larger buffer and checks the pixels they
 * ink, and that the guard pixels round the target keep the background. Curves are added to the
 * layer, then composited; a composite empties the layer, all at once or column range by column
 * range, and later curves go over earlier ones. One test checks the column runs of steep segments
 * against a row-by-row walk, and one checks that composite_over, which lays the background, gives
 * what filling and then composite_into gives.
 */
#include "render/curve_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace vantrel {
namespace {

constexpr std::uint32_t background = 0xff1f1f1f;
constexpr std::uint32_t ink = 0xffcc6666;
constexpr std::uint32_t other_ink = 0xff66cccc;

// A target inside a larger buffer, so that a write past its edges lands on guard pixels.
class CurveLayerTest : public ::testing::Test {
  protected:
    static constexpr int guard = 8;
    static constexpr int width = 60;
    static constexpr int height = 40;
    // Each buffer row holds the target row with guard pixels on both sides.
    static constexpr int stride = width + 2 * guard;

    CurveLayerTest()
        : buffer_(static_cast<std::size_t>(stride * (height + 2 * guard)), background) {
        layer_.reset(width, height);
    }

    PixelRaster target() {
        // The target starts guard rows down and guard pixels in, so a write past any edge lands on
        // a guard pixel.
        return {buffer_.data() + guard * stride + guard, stride, width, height};
    }
    void draw(const std::vector<Point>& points, std::uint32_t colour = ink) {
        // Each curve is drawn 2 pixels wide.
        layer_.add(points, colour, 2);
        layer_.composite_into(target());
    }
    std::uint32_t at(int x, int y) const {
        return buffer_[static_cast<std::size_t>((y + guard) * stride + x + guard)];
    }
    bool inked(int x, int y) const { return at(x, y) == ink; }
    std::set<std::pair<int, int>> inked_pixels() const {
        std::set<std::pair<int, int>> pixels;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (inked(x, y)) {
                    pixels.insert({x, y});
                }
            }
        }
        return pixels;
    }
    int inked_in_column(int x) const {
        int n = 0;
        for (int y = 0; y < height; ++y) {
            n += inked(x, y);
        }
        return n;
    }
    bool guards_clean() const {
        for (int y = -guard; y < height + guard; ++y) {
            for (int x = -guard; x < width + guard; ++x) {
                const bool outside = x < 0 || y < 0 || x >= width || y >= height;
                if (outside && at(x, y) != background) {
                    return false;
                }
            }
        }
        return true;
    }

    std::vector<std::uint32_t> buffer_;
    CurveLayer layer_;
};

TEST_F(CurveLayerTest, FlatLineIsTwoRowsThickWithSquareEnds) {
    // A square end reaches half the width, 1 pixel, past each point: x spans 9 to 51, so the
    // pixels whose centres lie inside are 9 to 50, and rows 19 and 20 from y 19 to 21.
    draw({{10, 20}, {50, 20}});
    std::set<std::pair<int, int>> expected;
    for (int x = 9; x <= 50; ++x) {
        expected.insert({x, 19});
        expected.insert({x, 20});
    }
    EXPECT_EQ(inked_pixels(), expected);
}

TEST_F(CurveLayerTest, UprightLineIsTwoColumnsThick) {
    draw({{30, 5}, {30, 35}});
    for (int x = 0; x < width; ++x) {
        // Ends reach 1 pixel past each point, y 4 to 36, so rows 4 to 35 are inked, 32 in each
        // column.
        EXPECT_EQ(inked_in_column(x), x == 29 || x == 30 ? 32 : 0) << x;
    }
}

TEST_F(CurveLayerTest, DiagonalKeepsItsWidthAcrossTheLine) {
    draw({{10, 5}, {40, 35}});
    // Two pixels across a 45-degree line take about 2 * sqrt(2) pixels down each column.
    for (int x = 14; x <= 36; ++x) {
        EXPECT_GE(inked_in_column(x), 2) << x;
        EXPECT_LE(inked_in_column(x), 3) << x;
    }
}

TEST_F(CurveLayerTest, ZigzagLeavesNoGapAtItsJoins) {
    draw({{5, 30}, {20, 10}, {35, 30}, {50, 10}});
    // Columns at the turns must still hold a full width.
    for (int x = 6; x <= 49; ++x) {
        EXPECT_GE(inked_in_column(x), 2) << x;
    }
}

// The layer finds each column's run of rows by solving where a steep segment enters and
// leaves the column; that must give exactly the pixels of walking the segment row by row.
TEST_F(CurveLayerTest, SteepSegmentsCoverWhatARowByRowWalkCovers) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> x(-5, width + 5), y(-5, height + 5);
    for (int trial = 0; trial < 300; ++trial) {
        Point a{x(random), y(random)}, b{a.x + (x(random) - width / 2.0) / 4, y(random)};
        // Only segments steeper than 45 degrees are checked.
        if (std::abs(b.y - a.y) <= std::abs(b.x - a.x) + 0.01) {
            continue;
        }
        std::fill(buffer_.begin(), buffer_.end(), background);
        draw({a, b});
        // The walk: caps half the width beyond each end, then per row the columns whose
        // centres lie within the band, widened by the slope.
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        const Point d{(b.x - a.x) / length, (b.y - a.y) / length};
        // p and q lie half the width, 1 pixel, past each end along the segment, with p the upper.
        Point p{a.x - d.x, a.y - d.y}, q{b.x + d.x, b.y + d.y};
        if (p.y > q.y) {
            std::swap(p, q);
        }
        const double k = (q.x - p.x) / (q.y - p.y);
        // k is the shift in x per row; half is the band's horizontal half-width, the perpendicular
        // half-width 1 stretched by the slope: a vertical segment gives k = 0 and half = 1.
        const double half = std::sqrt(1 + k * k);
        std::set<std::pair<int, int>> walked;
        // A row counts when its centre row + 0.5 lies between p.y and q.y.
        for (int row = static_cast<int>(std::ceil(p.y - 0.5)); row + 0.5 <= q.y; ++row) {
            const double centre = p.x + (row + 0.5 - p.y) * k;
            // Columns whose centres c + 0.5 lie in [centre - half, centre + half): centre 30 with
            // half 1 gives columns 29 and 30, as in the upright line test.
            for (int c = static_cast<int>(std::ceil(centre - half - 0.5));
                 c < static_cast<int>(std::ceil(centre + half - 0.5)); ++c) {
                if (c >= 0 && c < width && row >= 0 && row < height) {
                    walked.insert({c, row});
                }
            }
        }
        ASSERT_EQ(inked_pixels(), walked) << "trial " << trial;
    }
}

TEST_F(CurveLayerTest, LaterCurvesGoOverEarlierOnesAndTheBackgroundStays) {
    layer_.add({{0, 10}, {59, 10}}, ink, 2);
    layer_.add({{30, 0}, {30, 39}}, other_ink, 2);
    layer_.composite_into(target());
    EXPECT_EQ(at(30, 10), other_ink);
    EXPECT_EQ(at(10, 10), ink);
    EXPECT_EQ(at(10, 30), background);
    // The composite empties the layer, so a second one draws nothing.
    EXPECT_TRUE(layer_.empty());
    std::fill(buffer_.begin(), buffer_.end(), background);
    layer_.composite_into(target());
    EXPECT_TRUE(inked_pixels().empty());
    EXPECT_EQ(at(30, 10), background);
}

TEST_F(CurveLayerTest, SomeColumnsNowTheRestLater) {
    layer_.add({{0, 10}, {59, 10}}, ink, 2);
    // Only columns 20 to 30 are composited; the layer keeps the rest of the curve.
    layer_.composite_into(target(), 20, 30);
    EXPECT_TRUE(inked(20, 10) && inked(30, 10));
    EXPECT_FALSE(inked(19, 10) || inked(31, 10));
    // What goes over those columns now (a text, say) stays over the first curve, and a curve
    // added after it goes over it.
    buffer_[static_cast<std::size_t>((10 + guard) * stride + 25 + guard)] = background;
    buffer_[static_cast<std::size_t>((10 + guard) * stride + 28 + guard)] = background;
    layer_.add({{28, 0}, {28, 39}}, other_ink, 2);
    layer_.composite_into(target());
    // Column 25 was composited already, so the ink does not come back over what was drawn there.
    EXPECT_EQ(at(25, 10), background);
    // The curve added afterwards goes over the pixel drawn over.
    EXPECT_EQ(at(28, 10), other_ink);
    EXPECT_TRUE(inked(5, 10) && inked(50, 10));
    EXPECT_TRUE(layer_.empty());
}

// Laying the background in the composite's pass gives what filling first gives, and nothing
// outside the target changes.
TEST_F(CurveLayerTest, CompositeOverABackgroundIsFillingThenCompositing) {
    const auto add_curves = [this] {
        layer_.add({{0, 10}, {59, 33}}, ink, 2);
        layer_.add({{20, -3}, {24, 45}}, other_ink, 2);
    };
    for (const bool with_curves : {true, false}) {
        std::vector<std::uint32_t> expected(static_cast<std::size_t>(width * height), background);
        if (with_curves) {
            add_curves();
        }
        // The reference: a target filled with the background, then composite_into.
        layer_.composite_into({expected.data(), width, width, height});

        for (int y = 0; y < height; ++y) {
            // Opaque black that must not show through: composite_over lays the background over
            // every target pixel, curves or not.
            std::fill_n(buffer_.begin() + (y + guard) * stride + guard, width, 0xff000000);
        }
        if (with_curves) {
            add_curves();
        }
        layer_.composite_over(target(), background);
        std::vector<std::uint32_t> shown;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                shown.push_back(at(x, y));
            }
        }
        EXPECT_EQ(shown, expected) << "with curves: " << with_curves;
        EXPECT_TRUE(guards_clean());
        EXPECT_TRUE(layer_.empty());
    }
}

TEST_F(CurveLayerTest, FarAwaySegmentsAreClippedToTheTarget) {
    // Endpoints far off the target must be clipped without any write past its edges.
    draw({{-1e6, 20}, {1e6, 20.5}});
    draw({{30, -1e9}, {30.5, 1e9}});
    draw({{-5, -5}, {70, 50}});
    EXPECT_TRUE(guards_clean());
    EXPECT_TRUE(inked(0, 20) && inked(width - 1, 20));
    EXPECT_TRUE(inked(30, 0) && inked(30, height - 1));
}

TEST_F(CurveLayerTest, CurvesAlongTheEdgesStayInside) {
    // Each line runs on an edge, so half its width lies outside the target and must not be
    // written.
    draw({{0, 0}, {width, 0}});
    draw({{width, 0}, {width, height}});
    draw({{0, height}, {width, height}});
    draw({{0, 0}, {0, height}});
    EXPECT_TRUE(guards_clean());
    EXPECT_TRUE(inked(5, 0) && inked(width - 1, 5) && inked(5, height - 1) && inked(0, 5));
}

TEST_F(CurveLayerTest, FewerThanTwoPointsDrawNothing) {
    draw({});
    draw({{30, 20}});
    // Two equal points make a segment of no length, which draws nothing.
    draw({{30, 20}, {30, 20}});
    EXPECT_TRUE(inked_pixels().empty());
}

}  // namespace
}  // namespace vantrel
