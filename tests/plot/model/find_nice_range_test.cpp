/*
 * Checks find_nice_range, which turns a low and a high bound into grid values that are multiples
 * of a nice step, or reports a bad range on a failure stream. Good ranges are compared value by
 * value with expected grids, using a tolerance relative to the range width, and must write
 * nothing. Bad ranges must give no values and exactly two lines: a reason, then five numbers
 * starting with the two bounds.
 */
#include "model/find_nice_range.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

namespace vantrel {
namespace {

struct GridCase {
    const char* name;
    double xmin;
    double xmax;
    std::vector<double> values;
};

// Makes gtest print a case by its name in failure messages instead of dumping the struct's bytes.
void PrintTo(const GridCase& c, std::ostream* os) {
    *os << c.name;
}

class FindNiceRange : public ::testing::TestWithParam<GridCase> {};

TEST_P(FindNiceRange, GivesMultiplesOfANiceStepCoveringTheRange) {
    const GridCase& c = GetParam();
    std::ostringstream failures;
    const std::vector<double> values = find_nice_range(c.xmin, c.xmax, failures);
    ASSERT_EQ(values.size(), c.values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The tolerance scales with the width of the range, so the 2e-9 wide case is held as
        // strictly as 0 to 10.
        EXPECT_NEAR(values[i], c.values[i], 1e-9 * std::abs(c.xmax - c.xmin)) << i;
    }
    EXPECT_TRUE(failures.str().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, FindNiceRange,
    ::testing::Values(
        GridCase{"ZeroToTen", 0, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        GridCase{"ZeroToThree", 0, 3, {0, 0.5, 1, 1.5, 2, 2.5, 3}},
        GridCase{"NarrowAboveTwenty",
                 23.1,
                 23.9,
                 {23.1, 23.2, 23.3, 23.4, 23.5, 23.6, 23.7, 23.8, 23.9}},
        GridCase{"AroundZero", -0.93, 0.97, {-1, -0.8, -0.6, -0.4, -0.2, 0, 0.2, 0.4, 0.6, 0.8, 1}},
        GridCase{"ZeroToFiftyAndAHalf", 0, 50.5, {0, 10, 20, 30, 40, 50, 60}},
        // Near the ends of the doubles: multiples beyond the largest one are left out.
        GridCase{"AcrossAllDoubles",
                 -1.7e308,
                 1.7e308,
                 {-1.5e308, -1e308, -5e307, 0, 5e307, 1e308, 1.5e308}},
        GridCase{"NearTheLargestDouble",
                 1.05e308,
                 1.75e308,
                 {1e308, 1.1e308, 1.2e308, 1.3e308, 1.4e308, 1.5e308, 1.6e308, 1.7e308}},
        GridCase{"InitialRange",
                 -1e-09,
                 1e-09,
                 {-1e-9, -8e-10, -6e-10, -4e-10, -2e-10, 0, 2e-10, 4e-10, 6e-10, 8e-10, 1e-9}}),
    [](const ::testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

struct BadRange {
    const char* name;
    double xmin;
    double xmax;
};

void PrintTo(const BadRange& c, std::ostream* os) {
    *os << c.name;
}

class FindNiceRangeFailure : public ::testing::TestWithParam<BadRange> {};

TEST_P(FindNiceRangeFailure, ReportsTheReasonAndFiveNumbersAndGivesNoValues) {
    std::ostringstream failures;
    EXPECT_TRUE(find_nice_range(GetParam().xmin, GetParam().xmax, failures).empty());
    std::istringstream lines(failures.str());
    std::string reason, numbers;
    ASSERT_TRUE(std::getline(lines, reason));
    ASSERT_TRUE(std::getline(lines, numbers));
    EXPECT_FALSE(reason.empty());
    std::istringstream fields(numbers);
    std::vector<std::string> words;
    for (std::string word; fields >> word;) {
        words.push_back(word);
    }
    ASSERT_EQ(words.size(), 5u) << numbers;
    // NaN never equals itself, so a NaN bound must read back as NaN instead.
    const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    EXPECT_TRUE(same(std::stod(words[0]), GetParam().xmin)) << numbers;
    EXPECT_TRUE(same(std::stod(words[1]), GetParam().xmax)) << numbers;
    std::string rest;
    // Nothing may follow the reason and the numbers.
    EXPECT_FALSE(std::getline(lines, rest));
}

// Bounds for the failure cases below.
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Each case breaks one precondition: equal bounds, reversed bounds, an infinite end or a NaN
// bound.
INSTANTIATE_TEST_SUITE_P(Ranges, FindNiceRangeFailure,
                         ::testing::Values(BadRange{"Empty", 3, 3}, BadRange{"Inverted", 2, 1},
                                           BadRange{"InfiniteTop", 0, inf},
                                           BadRange{"InfiniteBottom", -inf, 0},
                                           BadRange{"NotANumber", nan, 1}),
                         [](const ::testing::TestParamInfo<BadRange>& info) {
                             return std::string(info.param.name);
                         });

TEST(FindNiceRangeOutput, PrintsTheFiveNumbersOfAnEmptyRange) {
    std::ostringstream failures;
    find_nice_range(1, 1, failures);
    const std::string text = failures.str();
    // The numbers line follows the reason's newline and prints the whole bounds 1 and 1 with a
    // trailing .0.
    EXPECT_NE(text.find("\n1.0 1.0 "), std::string::npos) << text;
}

}  // namespace
}  // namespace vantrel
