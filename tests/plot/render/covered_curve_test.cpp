#include "render/covered_curve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "render/covered_pixels.h"
#include "render/curve_trace.h"

namespace vantrel {
namespace {

constexpr int width = 300;
constexpr int height = 140;  // more than two words a column
// For the tests that look at each pixel: wide enough for several stretches of columns.
constexpr int small_width = 160;
constexpr int small_height = 24;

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

// Every pixel of a `w` x `h` raster covered but (x, y), covered column by column as curves are.
CoveredPixels all_covered_but(int x, int y, int w, int h) {
    CoveredPixels map;
    map.reset(w, h);
    std::vector<ColumnRun> above(static_cast<std::size_t>(w), ColumnRun{0, h - 1});
    std::vector<ColumnRun> below(static_cast<std::size_t>(w), ColumnRun{0, h - 1});
    above[static_cast<std::size_t>(x)] = {0, y - 1};
    below[static_cast<std::size_t>(x)] = {y + 1, h - 1};
    map.cover(above, {0, w - 1});
    map.cover(below, {0, w - 1});
    return map;
}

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
                const CoveredPixels map = all_covered_but(x, y, small_width, small_height);
                covered_curve.forget();
                const bool own = y >= runs[x].first && y <= runs[x].last;
                ASSERT_EQ(
                    covered_curve.covers(map, points, c.line_width, small_width, small_height),
                    !own)
                    << "curve " << k << ", pixel " << x << ", " << y;
            }
        }
    }
}

// The pixels of a raster, one by one: what a curve covers and whether all of a curve's are.
class PlainPixels {
  public:
    PlainPixels(int width, int height)
        : width_(width), height_(height), set_(static_cast<std::size_t>(width * height), 0) {}

    // Whether all pixels of the curve's trace are covered.
    bool covers(const std::vector<Point>& points, int line_width) {
        return walk(points, line_width, false);
    }
    void cover(const std::vector<Point>& points, int line_width) { walk(points, line_width, true); }
    void cover_box(int left, int top, int right, int bottom) {
        for (int y = std::max(top, 0); y <= std::min(bottom, height_ - 1); ++y) {
            for (int x = std::max(left, 0); x <= std::min(right, width_ - 1); ++x) {
                set_[static_cast<std::size_t>(y * width_ + x)] = 1;
            }
        }
    }

  private:
    // Whether all pixels of the trace were covered; with `cover`, covers them.
    bool walk(const std::vector<Point>& points, int line_width, bool cover) {
        std::vector<ColumnRun> runs(static_cast<std::size_t>(width_));
        const ColumnSpan columns = trace_curve(points, line_width, width_, height_, runs.data());
        bool all = true;
        for (int x = std::max(columns.first, 0); x <= std::min(columns.last, width_ - 1); ++x) {
            const ColumnRun& run = runs[static_cast<std::size_t>(x)];
            for (int y = std::max(run.first, 0); y <= std::min(run.last, height_ - 1); ++y) {
                char& pixel = set_[static_cast<std::size_t>(y * width_ + x)];
                all = all && pixel;
                if (cover) pixel = 1;
            }
        }
        return all;
    }

    int width_;
    int height_;
    std::vector<char> set_;
};

// A curve of points every `step` or so (some in one column, some of no length), wandering
// around `row`, now and then jumping far.
std::vector<Point> wandering_curve(std::mt19937& random, double from, double to, double step,
                                   double row, double wander) {
    std::normal_distribution<double> noise(0, 1);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<Point> points;
    double y = row;
    for (double x = from; x < to; x += step * 2 * unit(random)) {
        y += wander * noise(random);
        points.push_back({x, unit(random) < 0.02 ? (unit(random) < 0.5 ? -1e9 : 1e4) : y});
    }
    return points;
}

// What the next series' curve may be, from the last one and the one before it: the same; one
// point moved up or down, a little or far; the same up to a point and its own after it (as a
// series just come is: the others' flat line, rising at the end); longer; shorter; the one
// before again; one point moved sideways between its neighbours; or one of its own.
std::vector<Point> next_curve(std::mt19937& random, const std::vector<Point>& last,
                              const std::vector<Point>& before, int width, int height) {
    std::uniform_real_distribution<double> unit(0, 1);
    std::normal_distribution<double> noise(0, 1);
    std::vector<Point> points = last;
    const auto some_point = [&] {
        return static_cast<std::size_t>(unit(random) * static_cast<double>(points.size()));
    };
    switch (std::uniform_int_distribution<int>(0, 8)(random)) {
        case 0:
            break;
        case 1:
            if (!points.empty()) points[some_point()].y += noise(random) * 0.3;
            break;
        case 2:
            if (!points.empty()) points[some_point()].y += noise(random) * height;
            break;
        case 3: {
            points.resize(some_point());
            const double x = points.empty() ? 0 : points.back().x;
            const double y = points.empty() ? height / 2.0 : points.back().y;
            const std::vector<Point> tail = wandering_curve(random, x, x + 20 * unit(random), 4, y,
                                                            height * 0.1 * unit(random));
            points.insert(points.end(), tail.begin(), tail.end());
            break;
        }
        case 4: {
            const double x = points.empty() ? 0 : points.back().x;
            const double y = points.empty() ? height / 2.0 : points.back().y;
            const std::vector<Point> tail = wandering_curve(random, x, x + 30, 5, y, 2);
            points.insert(points.end(), tail.begin(), tail.end());
            break;
        }
        case 5:
            points.resize(some_point());
            break;
        case 6:
            points = before;
            break;
        case 7:
            if (points.size() >= 3) {
                const std::size_t i = 1 + some_point() % (points.size() - 2);
                points[i].x = points[i - 1].x + (points[i + 1].x - points[i - 1].x) * unit(random);
            }
            break;
        default:
            points = wandering_curve(random, -3, width + 3, 3 + 6 * unit(random),
                                     height * unit(random), 3 * unit(random));
            break;
    }
    return points;
}

// Many curves in a frame, each the one before but for a change as the next series' is, over a
// set of covered pixels that grows by the curves that are seen and by boxes, and frames of
// other rasters and widths after a reset: every answer is that of the whole trace looked at
// pixel by pixel, whatever was found for the curves before.
TEST(CoveredCurve, AnswersAsTheWholeTraceForCurvesThatRepeatTheOneBefore) {
    for (int seed = 0; seed < 40; ++seed) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> unit(0, 1);
        CoveredCurve covered_curve;
        std::vector<Point> points, before;
        int hidden = 0, seen = 0;
        int width = 150, height = 40, line_width = 2;
        for (int frame = 0; frame < 30; ++frame) {
            if (unit(random) < 0.5) {
                width = std::uniform_int_distribution<int>(40, 400)(random);
                height = std::uniform_int_distribution<int>(10, 150)(random);
                line_width = std::uniform_int_distribution<int>(1, 4)(random);
            }
            CoveredPixels map;
            map.reset(width, height);
            PlainPixels plain(width, height);
            covered_curve.forget();
            for (int k = 0; k < 300; ++k) {
                before = std::exchange(points, next_curve(random, points, before, width, height));
                // Now and then a curve of another width, in the same frame.
                const int curve_width = unit(random) < 0.03
                                            ? std::uniform_int_distribution<int>(1, 4)(random)
                                            : line_width;
                const bool all = plain.covers(points, curve_width);
                ASSERT_EQ(covered_curve.covers(map, points, curve_width, width, height), all)
                    << "seed " << seed << ", frame " << frame << ", curve " << k;
                (all ? hidden : seen) += 1;
                // A seen curve is mostly drawn over what is below it.
                if (unit(random) < 0.9) {
                    plain.cover(points, curve_width);
                    std::vector<ColumnRun> runs(static_cast<std::size_t>(width));
                    map.cover(runs, trace_curve(points, curve_width, width, height, runs.data()));
                }
                if (unit(random) < 0.05) {
                    const int left = std::uniform_int_distribution<int>(-5, width)(random);
                    const int top = std::uniform_int_distribution<int>(-5, height)(random);
                    const int right = left + std::uniform_int_distribution<int>(0, 30)(random);
                    const int bottom = top + std::uniform_int_distribution<int>(0, 10)(random);
                    plain.cover_box(left, top, right, bottom);
                    for (int row = top; row <= bottom; ++row)
                        map.cover_row(row, left, right);
                }
            }
        }
        EXPECT_GT(hidden, 2000);
        EXPECT_GT(seen, 2000);
    }
}

// Every pixel but one covered, curves that share most of their points one after the other: a
// curve is seen exactly when that pixel is one of its own, whatever the one before was.
TEST_P(CoveredCurveTest, SeesTheOnePixelLeftUncoveredByCurvesThatShareMostPoints) {
    const Case& c = GetParam();
    std::mt19937 random(c.seed);
    std::uniform_real_distribution<double> unit(0, 1);
    CoveredCurve covered_curve;
    for (int k = 0; k < 3; ++k) {
        std::vector<std::vector<Point>> curves{
            wandering_curve(random, -2 * unit(random), small_width + 3, c.step, small_height / 2.0,
                            100 * c.rise * small_height)};
        for (int i = 0; i < 5; ++i) {
            curves.push_back(next_curve(random, curves.back(), curves[i > 0 ? i - 1 : 0],
                                        small_width, small_height));
        }
        curves.push_back(curves.front());
        std::vector<std::vector<ColumnRun>> traces;
        for (const std::vector<Point>& points : curves) {
            traces.emplace_back(small_width);
            trace_curve(points, c.line_width, small_width, small_height, traces.back().data());
        }
        for (int x = 0; x < small_width; ++x) {
            for (int y = 0; y < small_height; ++y) {
                const CoveredPixels map = all_covered_but(x, y, small_width, small_height);
                covered_curve.forget();
                for (std::size_t i = 0; i < curves.size(); ++i) {
                    const ColumnRun& run = traces[i][static_cast<std::size_t>(x)];
                    const bool own = y >= run.first && y <= run.last;
                    ASSERT_EQ(covered_curve.covers(map, curves[i], c.line_width, small_width,
                                                   small_height),
                              !own)
                        << "curves " << k << ", " << i << ", pixel " << x << ", " << y;
                }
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
