#include "render/covered_curve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "render/covered_pixels.h"
#include "render/curve_trace.h"

namespace vantrel {
namespace {

constexpr int width = 300;
constexpr int height = 140;  // more than two words a column

struct Case {
    const char* name;
    int seed;
    int line_width;
    // How the curves run: their step between points, how far they rise from one to the next
    // (a share of the height) and the share of points that jump far away.
    double step;
    double rise;
    double jumps;
};

class CoveredCurveTest : public ::testing::TestWithParam<Case> {};

// Curves of a family, each traced over those above it from the top one down, as the canvas
// finds what is seen: whether each lies wholly under the pixels of the others is what tracing
// all of it and looking at each pixel says, for flat, steep, zigzag and far-reaching curves,
// also with several points in one column and segments of no length.
TEST_P(CoveredCurveTest, AnswersAsTheWholeTraceLookedAtPixelByPixel) {
    const Case& c = GetParam();
    std::mt19937 random(c.seed);
    std::normal_distribution<double> noise(0, 1);
    std::uniform_real_distribution<double> unit(0, 1);
    // Series alike but for a small shift and noise, as a register dump's are.
    const auto curve_of = [&](int k) {
        std::vector<Point> points;
        const double phase = k * 0.7;
        const double base = 20 + k * 0.05;
        double x = -3 * unit(random);
        for (int i = 0; x < width + 4; ++i) {
            double y =
                base + 30 * (1 + std::sin(phase + i * 0.05)) + c.rise * height * noise(random);
            if (unit(random) < c.jumps) y = unit(random) < 0.5 ? -1e9 : height * 3 * unit(random);
            points.push_back({x, y});
            if (unit(random) < 0.1) points.push_back({x, y});  // no length
            if (unit(random) < 0.2) {
                points.push_back({x, y + 10 * noise(random)});  // another in the same column
            }
            x += c.step * (0.5 + unit(random));
        }
        return points;
    };
    CoveredPixels map;
    map.reset(width, height);
    std::vector<char> plain(width * height, 0);
    CoveredCurve covered_curve;
    int hidden = 0, seen = 0;
    for (int k = 2000; k-- > 0;) {
        const std::vector<Point> points = curve_of(k);
        std::vector<ColumnRun> runs(width);
        const ColumnSpan columns = trace_curve(points, c.line_width, width, height, runs.data());
        bool all = true;
        for (int x = std::max(columns.first, 0); x <= std::min(columns.last, width - 1); ++x) {
            for (int y = std::max(runs[x].first, 0); y <= std::min(runs[x].last, height - 1); ++y)
                all = all && plain[y * width + x];
        }
        ASSERT_EQ(covered_curve.covers(map, points, c.line_width, width, height), all)
            << "curve " << k;
        (all ? hidden : seen) += 1;
        map.cover(runs, columns);
        for (int x = std::max(columns.first, 0); x <= std::min(columns.last, width - 1); ++x) {
            for (int y = std::max(runs[x].first, 0); y <= std::min(runs[x].last, height - 1); ++y)
                plain[y * width + x] = 1;
        }
    }
    // Both answers were put to the test.
    EXPECT_GT(hidden, 100);
    EXPECT_GT(seen, 10);
}

INSTANTIATE_TEST_SUITE_P(
    Curves, CoveredCurveTest,
    ::testing::Values(Case{"flat", 1, 2, 6.4, 0.001, 0}, Case{"noisy", 2, 2, 6.4, 0.01, 0},
                      Case{"steep", 3, 2, 1.5, 0.05, 0}, Case{"dense", 4, 2, 0.5, 0.02, 0},
                      Case{"far_jumps", 5, 2, 6.4, 0.002, 0.02}, Case{"thin", 6, 1, 3, 0.01, 0},
                      Case{"wide", 7, 4, 4, 0.02, 0.01}),
    [](const auto& info) { return std::string(info.param.name); });

// Every pixel but one covered: a curve is seen exactly when that pixel is one of its own, so no
// shortcut may leave out a pixel of a curve, however steep, wide or crowded into few columns.
TEST_P(CoveredCurveTest, SeesTheOnePixelLeftUncovered) {
    const Case& c = GetParam();
    // Wide enough for several stretches of columns.
    constexpr int small_width = 160;
    constexpr int small_height = 24;
    std::mt19937 random(c.seed);
    std::normal_distribution<double> noise(0, 1);
    std::uniform_real_distribution<double> unit(0, 1);
    CoveredCurve covered_curve;
    for (int k = 0; k < 12; ++k) {
        std::vector<Point> points;
        for (double x = -2 * unit(random); x < small_width + 3;
             x += c.step * (0.5 + unit(random))) {
            double y = small_height * (0.5 + 100 * c.rise * noise(random));
            if (unit(random) < c.jumps * 5) y = unit(random) < 0.5 ? -1e9 : small_height * 3;
            points.push_back({x, y});
            if (unit(random) < 0.2) points.push_back({x, y + 6 * noise(random)});
        }
        std::vector<ColumnRun> runs(small_width);
        trace_curve(points, c.line_width, small_width, small_height, runs.data());
        for (int x = 0; x < small_width; ++x) {
            for (int y = 0; y < small_height; ++y) {
                CoveredPixels map;
                map.reset(small_width, small_height);
                std::vector<ColumnRun> above(small_width, ColumnRun{0, small_height - 1});
                std::vector<ColumnRun> below(small_width, ColumnRun{0, small_height - 1});
                above[x] = {0, y - 1};
                below[x] = {y + 1, small_height - 1};
                map.cover(above, {0, small_width - 1});
                map.cover(below, {0, small_width - 1});
                const bool own = y >= runs[x].first && y <= runs[x].last;
                ASSERT_EQ(
                    covered_curve.covers(map, points, c.line_width, small_width, small_height),
                    !own)
                    << "curve " << k << ", pixel " << x << ", " << y;
            }
        }
    }
}

TEST(CoveredCurve, FewerThanTwoPointsAreNothingToSee) {
    CoveredPixels map;
    map.reset(width, height);
    CoveredCurve covered_curve;
    EXPECT_TRUE(covered_curve.covers(map, {}, 2, width, height));
    EXPECT_TRUE(covered_curve.covers(map, {{5, 5}}, 2, width, height));
    EXPECT_FALSE(covered_curve.covers(map, {{5, 5}, {50, 9}}, 2, width, height));
}

}  // namespace
}  // namespace vantrel
