/*
 * Checks two number formatters. format_general works to a given count of significant digits.
 * format_shortest must give the shortest text that reads back as the same double. General form
 * switches to exponent notation once a value's size outgrows the digits; shortest form adds .0 to
 * whole values and names non-finite ones.
 */
#include "model/number_format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <string>

namespace vantrel {
namespace {

struct FormatCase {
    double value;
    std::string text;
};

class FormatGeneralSix : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatGeneralSix, MatchesTheScaleEntryForm) {
    EXPECT_EQ(format_general(GetParam().value, 6), GetParam().text);
}

// At six digits, 999999 stays plain but 1e6 becomes 1e+06, and 1.23456789 rounds to 1.23457.
// Exponents carry a sign and at least two digits.
INSTANTIATE_TEST_SUITE_P(Values, FormatGeneralSix,
                         ::testing::Values(FormatCase{1.0, "1"}, FormatCase{0.5, "0.5"},
                                           FormatCase{1e-05, "1e-05"}, FormatCase{1e6, "1e+06"},
                                           FormatCase{999999, "999999"},
                                           FormatCase{0.0001, "0.0001"},
                                           FormatCase{1.23456789, "1.23457"}, FormatCase{-2, "-2"},
                                           FormatCase{0, "0"}));

class FormatGeneralFour : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatGeneralFour, MatchesTheGridLabelForm) {
    EXPECT_EQ(format_general(GetParam().value, 4), GetParam().text);
}

// Four digits drop the rounding noise from stepping a grid, so 23.400000000000006 prints as 23.4.
// 12345 needs five digits, so it goes to exponent form.
INSTANTIATE_TEST_SUITE_P(Values, FormatGeneralFour,
                         ::testing::Values(FormatCase{0, "0"}, FormatCase{0.5, "0.5"},
                                           FormatCase{-1.5, "-1.5"}, FormatCase{23.4, "23.4"},
                                           FormatCase{23.400000000000006, "23.4"},
                                           FormatCase{1e-09, "1e-09"},
                                           FormatCase{-0.6000000000000001, "-0.6"},
                                           FormatCase{12345, "1.234e+04"}));

class FormatShortest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatShortest, IsShortestAndReadsBackExactly) {
    const std::string text = format_shortest(GetParam().value);
    EXPECT_EQ(text, GetParam().text);
    double back = 0;
    // The text must read back to exactly the same double.
    std::from_chars(text.data(), text.data() + text.size(), back);
    EXPECT_EQ(back, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Values, FormatShortest,
    ::testing::Values(FormatCase{2.0, "2.0"}, FormatCase{0.5, "0.5"}, FormatCase{-2.5, "-2.5"},
                      FormatCase{0.1 + 0.2, "0.30000000000000004"}, FormatCase{1e-05, "1e-05"},
                      FormatCase{0.0001, "0.0001"}, FormatCase{0.00012, "0.00012"},
                      FormatCase{1e16, "1e+16"}, FormatCase{1e15, "1000000000000000.0"},
                      FormatCase{1234567.0, "1234567.0"}, FormatCase{123.456, "123.456"},
                      FormatCase{1.5e300, "1.5e+300"}, FormatCase{5e-324, "5e-324"},
                      FormatCase{1.23457, "1.23457"}, FormatCase{-0.0, "-0.0"},
                      FormatCase{0.0, "0.0"}));

// Infinities and NaN come out as lowercase names, with a sign only for negative infinity.
TEST(FormatShortestNonFinite, NamesThem) {
    EXPECT_EQ(format_shortest(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(format_shortest(-std::numeric_limits<double>::infinity()), "-inf");
    EXPECT_EQ(format_shortest(std::numeric_limits<double>::quiet_NaN()), "nan");
}

}  // namespace
}  // namespace vantrel
