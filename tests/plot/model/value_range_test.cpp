/*
 * Checks ValueRange and disp. follow(lo, hi) moves the shown range to new extremes of the data and
 * says whether it changed, and disp turns a value into a row of a given height. The range starts
 * at plus or minus epsilon and follows any extreme outside it. It ignores small moves inside, and
 * sets plus or minus epsilon around a constant. Further tests keep max above min and every result
 * finite near the ends of double.
 */
#include "model/value_range.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace vantrel {
namespace {

// One call's extremes: the lowest and highest values given to follow.
struct Follow {
    double lo;
    double hi;
};

struct RangeCase {
    const char* name;
    std::vector<Follow> steps;  // extremes the range is given in turn
    double min;
    double max;
    bool last_changed;  // whether the last step changed the range
};

void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << c.name;
}

class ValueRangeFollow : public ::testing::TestWithParam<RangeCase> {};

TEST_P(ValueRangeFollow, EndsAtTheExpectedRange) {
    const RangeCase& c = GetParam();
    ValueRange range;
    bool changed = false;
    for (const Follow& step : c.steps) {
        changed = range.follow(step.lo, step.hi);
    }
    // Compared within four units in the last place.
    EXPECT_DOUBLE_EQ(range.min(), c.min);
    EXPECT_DOUBLE_EQ(range.max(), c.max);
    EXPECT_EQ(changed, c.last_changed);
}

constexpr double eps = ValueRange::epsilon;

INSTANTIATE_TEST_SUITE_P(
    Steps, ValueRangeFollow,
    ::testing::Values(
        RangeCase{"FollowsGrowth", {{-2, 10}}, -2, 10, true},
        RangeCase{"FollowsShrinkBeyondThreshold", {{0, 10}, {2, 8}}, 2, 8, true},
        // The initial range is -1e-09..1e-09, so a first extreme of 0 is inside it and stays
        // unfollowed.
        RangeCase{"ZeroInsideTheInitialRange", {{0, 10}}, -eps, 10, true},
        RangeCase{"IgnoresSmallMoveInside", {{-2, 10}, {-2 + 4e-07, 10 - 4e-07}}, -2, 10, false},
        RangeCase{"ConstantSettlesAroundItsValue", {{0, 3}, {3, 3}}, 3 - eps, 3 + eps, true},
        RangeCase{"ConstantStaysPut", {{0, 3}, {3, 3}, {3, 3}}, 3 - eps, 3 + eps, false},
        // Outside the shown range, a move of any size is followed.
        RangeCase{"TinySwingIsFollowedOutside", {{0, 5e-07}}, -eps, 5e-07, true},
        RangeCase{
            "TinyGrowthOutsideIsFollowed", {{-2, 10}, {-2, 10 + 1e-07}}, -2, 10 + 1e-07, true},
        // Where the plain rule would put max below min.
        RangeCase{"SettlingJustAboveMax",
                  {{0, 1}, {1 + 5e-07, 1 + 5e-07}},
                  1 + 5e-07 - eps,
                  1 + 5e-07 + eps,
                  true},
        RangeCase{
            "SettlingJustBelowMin", {{0, 1}, {-5e-07, -5e-07}}, -5e-07 - eps, -5e-07 + eps, true}),
    [](const ::testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

// At 2^25 neighbouring doubles are 2^-27 apart, about 7.5e-09, so value plus or minus epsilon
// would round back to the value. The range must still bracket it and stay put on a repeat, and
// disp must put it at the middle row 200 of 400.
TEST(ValueRangeLargeConstant, GetsARangeAroundItAndKeepsIt) {
    for (const double value : {std::ldexp(1.0, 25), 1e20, -1e300}) {
        ValueRange range;
        EXPECT_TRUE(range.follow(value, value));
        EXPECT_GT(range.max(), value);
        EXPECT_LT(range.min(), value);
        EXPECT_FALSE(range.follow(value, value)) << value;
        EXPECT_NEAR(disp(value, range, 400), 200, 0.5) << value;
    }
}

// Magnitudes run from 1e-20 to 1e19, centred on either end of the current range, and three times
// in ten both extremes are equal. This tries constants and tiny moves at every scale.
TEST(ValueRangeInvariant, MaxStaysAboveMinUnderAnyExtremes) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0, 1);
    ValueRange range;
    for (int i = 0; i < 100000; ++i) {
        // Values near the current range's ends, tiny steps and wild jumps alike.
        const double magnitude = std::pow(10.0, std::floor(unit(random) * 40) - 20);
        const double centre = unit(random) < 0.5 ? range.max() : range.min();
        const double a = centre + (unit(random) - 0.5) * magnitude;
        const double b = unit(random) < 0.3 ? a : a + unit(random) * magnitude;
        range.follow(std::min(a, b), std::max(a, b));
        ASSERT_GT(range.max(), range.min()) << i;
    }
}

// Nothing fits above the largest double or below the lowest, so the range can only grow toward
// zero. The value then sits at the top padded row 20, or the bottom row 380.
TEST(ValueRangeLargeConstant, AtTheLargestDoubleWidensDownwardOnly) {
    for (const double value :
         {std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()}) {
        ValueRange range;
        range.follow(value, value);
        EXPECT_TRUE(std::isfinite(range.max()) && std::isfinite(range.min())) << value;
        EXPECT_GT(range.max(), range.min()) << value;
        EXPECT_FALSE(range.follow(value, value)) << value;
        EXPECT_EQ(disp(value, range, 400), value > 0 ? 20 : 380) << value;
    }
}

// Here max - min is past the largest double, yet disp still maps the range: 0.85e308 lies three
// quarters of the way up, so 380 - 0.75 * 360 = 110.
TEST(Disp, MapsARangeWiderThanTheLargestDouble) {
    ValueRange range;
    range.follow(-1.7e308, 1.7e308);
    EXPECT_DOUBLE_EQ(disp(1.7e308, range, 400), 20);
    EXPECT_DOUBLE_EQ(disp(-1.7e308, range, 400), 380);
    EXPECT_DOUBLE_EQ(disp(0, range, 400), 200);
    EXPECT_DOUBLE_EQ(disp(0.85e308, range, 400), 110);
}

// 2e307 lies above the top by about 0.11 of the range's span, about 40 of the 360 rows. That puts
// it near row -20, inside the bound checked.
TEST(Disp, MapsAValueFartherFromTheBottomThanTheLargestDouble) {
    ValueRange range;
    range.follow(std::numeric_limits<double>::lowest(), 0);
    const double row = disp(2e307, range, 400);
    EXPECT_TRUE(std::isfinite(row));
    EXPECT_LT(row, 20);
    EXPECT_GT(row, 20 - 360 * 0.2);
}

// Rows are padded by 20 above and below, so -2..6 fills rows 380 up to 20 at 45 rows a unit. 2
// lands at 200, and 10, four units above the top, at 20 - 180 = -160.
TEST(Disp, MapsTheRangeIntoThePaddedHeight) {
    ValueRange range;
    range.follow(-2, 6);
    EXPECT_DOUBLE_EQ(disp(6, range, 400), 20);
    EXPECT_DOUBLE_EQ(disp(-2, range, 400), 380);
    EXPECT_DOUBLE_EQ(disp(2, range, 400), 200);
    EXPECT_DOUBLE_EQ(disp(10, range, 400), -160);
}

}  // namespace
}  // namespace vantrel
