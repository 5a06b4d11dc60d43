/*
 * Checks draw_polyline on a PixelRaster that views the middle of a larger buffer, so any pixel
 * written past the raster's edge is caught in the guard border. The tests read the buffer back and
 * count inked pixels. They check thickness, square ends, joins, clipping of far points, and that
 * fewer than two points draw nothing.
 */
#include "pixel_raster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace vantrel {
namespace {

// Two distinct pixel values, the buffer's fill and the line colour; a pixel counts as inked only
// when it equals ink exactly.
constexpr std::uint32_t background = 0xff1f1f1f;
constexpr std::uint32_t ink = 0xffcc6666;

// A raster inside a larger buffer, so that a write past its edges lands on guard pixels.
class RasterFixture : public ::testing::Test {
  protected:
    static constexpr int guard = 8;
    static constexpr int width = 60;
    static constexpr int height = 40;
    // A row of the whole buffer: 60 raster pixels plus 8 guard pixels on each side, 76 in all.
    static constexpr int stride = width + 2 * guard;

    RasterFixture()
        : buffer_(static_cast<std::size_t>(stride * (height + 2 * guard)), background) {}

    PixelRaster raster() {
        // Starts guard rows down and guard pixels in, and steps by the buffer's stride, so the
        // raster covers only the inner 60 by 40.
        return {buffer_.data() + guard * stride + guard, stride, width, height};
    }
    bool inked(int x, int y) const {
        // Raster coordinates shift by guard to index the whole buffer, so -guard up to width +
        // guard - 1 reaches the border as well.
        return buffer_[static_cast<std::size_t>((y + guard) * stride + x + guard)] == ink;
    }
    std::set<int> inked_rows() const {
        std::set<int> rows;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (inked(x, y)) {
                    rows.insert(y);
                }
            }
        }
        return rows;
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
                if (outside && inked(x, y)) {
                    return false;
                }
            }
        }
        return true;
    }

    std::vector<std::uint32_t> buffer_;
};

TEST_F(RasterFixture, FlatLineIsTwoRowsThickWithSquareEnds) {
    // A pixel covers [x, x+1), so a 2-wide line on y = 20 spans 19..21 and fills rows 19 and 20.
    // Square ends reach one unit past 10 and 50, filling x 9 to 50 but not 8 or 51.
    draw_polyline(raster(), {{10, 20}, {50, 20}}, ink, 2);
    EXPECT_EQ(inked_rows(), (std::set<int>{19, 20}));
    for (int x = 9; x <= 50; ++x) {
        EXPECT_TRUE(inked(x, 19) && inked(x, 20)) << x;
    }
    EXPECT_FALSE(inked(8, 20));
    EXPECT_FALSE(inked(51, 20));
}

TEST_F(RasterFixture, UprightLineIsTwoColumnsThick) {
    // Columns 29 and 30 each get y 4 to 35, 32 pixels, the ends again stretched by half the width.
    draw_polyline(raster(), {{30, 5}, {30, 35}}, ink, 2);
    for (int x = 0; x < width; ++x) {
        EXPECT_EQ(inked_in_column(x), x == 29 || x == 30 ? 32 : 0) << x;
    }
}

TEST_F(RasterFixture, DiagonalKeepsItsWidthAcrossTheLine) {
    draw_polyline(raster(), {{10, 5}, {40, 35}}, ink, 2);
    // Two pixels across a 45-degree line take about 2 * sqrt(2) pixels down each column.
    for (int x = 14; x <= 36; ++x) {
        // Columns within four of either end are left out, where the caps change the count.
        EXPECT_EQ(inked_in_column(x), 3) << x;
    }
}

TEST_F(RasterFixture, PolylineJoinsLeaveNoGap) {
    // The zigzag turns at x 20 and 35; every column between the ends, corners included, must hold
    // at least 2 inked pixels.
    draw_polyline(raster(), {{5, 30}, {20, 10}, {35, 30}, {50, 10}}, ink, 2);
    for (int x = 6; x <= 49; ++x) {
        EXPECT_GE(inked_in_column(x), 2) << x;
    }
}

TEST_F(RasterFixture, FarAwaySegmentsAreClippedToTheRaster) {
    // Points a million or a billion pixels out, on every side, must be clipped before drawing. The
    // border stays clean while the lines still reach both raster edges.
    draw_polyline(raster(), {{-1e6, 20}, {1e6, 20.5}, {30, -1e9}, {30, 1e9}, {-5, -5}, {70, 50}},
                  ink, 2);
    EXPECT_TRUE(guards_clean());
    EXPECT_TRUE(inked(0, 20) && inked(width - 1, 20));
    EXPECT_TRUE(inked(30, 0) && inked(30, height - 1));
}

TEST_F(RasterFixture, SegmentsOnTheEdgesStayInside) {
    // The rectangle runs along the raster's outer edges, so half of each line's width falls
    // outside and must be cut off, leaving the edge row or column inked.
    draw_polyline(raster(), {{0, 0}, {width, 0}, {width, height}, {0, height}, {0, 0}}, ink, 2);
    EXPECT_TRUE(guards_clean());
    EXPECT_TRUE(inked(5, 0) && inked(width - 1, 5) && inked(5, height - 1) && inked(0, 5));
}

TEST_F(RasterFixture, FewerThanTwoPointsDrawNothing) {
    // An empty list and a single point give no segment, so nothing is inked.
    draw_polyline(raster(), {}, ink, 2);
    draw_polyline(raster(), {{30, 20}}, ink, 2);
    EXPECT_TRUE(inked_rows().empty());
}

}  // namespace
}  // namespace vantrel
