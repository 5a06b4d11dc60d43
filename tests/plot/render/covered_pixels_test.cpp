/*
 * Checks CoveredPixels against PlainMap, which keeps one flag per pixel, by laying random rows and
 * traced column runs on both and asking each the same questions about boxes and traces after every
 * shape. Shapes and questions reach up to ten pixels past each edge, so clipping at the raster's
 * borders is tested along with the inside.
 */
#include "render/covered_pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace vantrel {
namespace {

constexpr int width = 70;
constexpr int height = 130;  // more than two words a column

// The same map kept the plain way, one flag a pixel.
class PlainMap {
  public:
    // Flags are row-major, pixel (x, y) at y * width + x.
    PlainMap() : flags_(width * height, false) {}
    void cover(int x, int y) {
        // Pixels off the raster are dropped, as the map clips what it covers.
        if (x >= 0 && x < width && y >= 0 && y < height) flags_[y * width + x] = true;
    }
    bool covered(int x, int y) const {
        // Pixels off the raster count as covered, so a question reaching past an edge rests only
        // on its pixels inside.
        return x < 0 || x >= width || y < 0 || y >= height || flags_[y * width + x];
    }

  private:
    std::vector<bool> flags_;
};

struct Case {
    const char* name;
    int seed;
    // How many rows and traces are laid; after each one the map is asked again.
    int shapes;
};

class CoveredPixelsTest : public ::testing::TestWithParam<Case> {};

// Rows and traced curves at random, partly off the raster; every box and trace asked about
// gets the plain map's answer.
TEST_P(CoveredPixelsTest, AnswersAsAPixelByPixelMap) {
    std::mt19937 random(GetParam().seed);
    // Ten pixels past each side, so shapes and questions cross the raster's borders.
    std::uniform_int_distribution<int> x_of(-10, width + 10);
    std::uniform_int_distribution<int> y_of(-10, height + 10);
    std::uniform_int_distribution<int> length(0, 70);
    CoveredPixels map;
    map.reset(width, height);
    PlainMap plain;
    const auto random_trace = [&] {
        std::vector<ColumnRun> runs(width);
        // columns.first may exceed columns.last; then no column is in the span and the trace is
        // empty.
        const ColumnSpan columns{x_of(random), x_of(random)};
        for (int x = std::max(columns.first, 0); x <= std::min(columns.last, width - 1); ++x) {
            const int first = y_of(random);
            // Each run is 1 to 9 rows tall: length / 8 is 0 to 8, so first = 5 with length 70
            // gives rows 5 to 13, partly off the raster when first is near an edge.
            runs[x] = {first, first + length(random) / 8};
        }
        return std::pair{runs, columns};
    };
    for (int shape = 0; shape < GetParam().shapes; ++shape) {
        // Every third shape is a single row; when from > to it covers nothing, in the map as in
        // the plain one.
        if (shape % 3 == 0) {
            const int row = y_of(random), from = x_of(random), to = x_of(random);
            map.cover_row(row, from, to);
            for (int x = from; x <= to; ++x)
                plain.cover(x, row);
        } else {
            const auto [runs, columns] = random_trace();
            map.cover(runs, columns);
            for (int x = std::max(columns.first, 0); x <= std::min(columns.last, width - 1); ++x) {
                for (int y = runs[x].first; y <= runs[x].last; ++y)
                    plain.cover(x, y);
            }
        }
        for (int ask = 0; ask < 20; ++ask) {
            const int left = x_of(random), top = y_of(random);
            // Boxes are 1 to 18 pixels a side, since length / 4 is 0 to 17.
            const int right = left + length(random) / 4, bottom = top + length(random) / 4;
            bool all = true;
            for (int y = top; y <= bottom; ++y) {
                for (int x = left; x <= right; ++x)
                    all = all && plain.covered(x, y);
            }
            ASSERT_EQ(map.covers(left, top, right, bottom), all)
                << left << "," << top << " to " << right << "," << bottom;
            const auto [runs, columns] = random_trace();
            all = true;
            for (int x = std::max(columns.first, 0); x <= std::min(columns.last, width - 1); ++x) {
                for (int y = runs[x].first; y <= runs[x].last; ++y)
                    all = all && plain.covered(x, y);
            }
            // A trace is covered when every pixel of its runs inside the raster is, the same rule
            // as for a box.
            ASSERT_EQ(map.covers(runs, columns), all);
        }
    }
}

// Each case uses its own seed; the shape counts run from a few to thousands, so answers are
// checked on nearly empty and on crowded maps.
INSTANTIATE_TEST_SUITE_P(Maps, CoveredPixelsTest,
                         ::testing::Values(Case{"sparse", 1, 5}, Case{"some", 2, 60},
                                           Case{"dense", 3, 600}, Case{"full", 4, 4000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CoveredPixels, NothingIsCoveredAfterAReset) {
    CoveredPixels map;
    map.reset(width, height);
    map.cover_row(5, 0, width - 1);
    EXPECT_TRUE(map.covers(0, 5, width - 1, 5));
    map.reset(width, height);
    // Rows covered before a reset no longer count.
    EXPECT_FALSE(map.covers(0, 5, width - 1, 5));
    // Off the raster nothing is drawn.
    EXPECT_TRUE(map.covers(width, 0, width + 5, 5));
}

}  // namespace
}  // namespace vantrel
