#include "model/parse_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace vantrel {
namespace {

struct DecimalCase {
    const char* name;
    std::string field;
    std::optional<double> value;
};

void PrintTo(const DecimalCase& c, std::ostream* os) {
    *os << c.name;
}

class ParseDecimalTest : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(ParseDecimalTest, ReadsFiniteDecimalsOnly) {
    const DecimalCase& c = GetParam();
    const std::optional<double> value = parse_decimal(c.field);
    ASSERT_EQ(value.has_value(), c.value.has_value()) << c.field;
    if (value) {
        EXPECT_EQ(*value, *c.value);
        EXPECT_EQ(std::signbit(*value), std::signbit(*c.value));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ParseDecimalTest,
    ::testing::Values(
        DecimalCase{"Integer", "42", 42}, DecimalCase{"PlusSign", "+1.5", 1.5},
        DecimalCase{"MinusSign", "-2", -2}, DecimalCase{"NoIntegerPart", ".5", 0.5},
        DecimalCase{"NoFraction", "5.", 5}, DecimalCase{"UpperExponent", "1E3", 1000},
        DecimalCase{"SignedExponent", "-1.5e-3", -0.0015},
        DecimalCase{"PlusExponent", "2.5e+2", 250}, DecimalCase{"LeadingZeros", "007.50", 7.5},
        DecimalCase{"NegativeZero", "-0", -0.0}, DecimalCase{"Subnormal", "5e-324", 5e-324},
        DecimalCase{"UnderflowReadsAsZero", "1e-400", 0.0},
        DecimalCase{"NegativeUnderflowKeepsSign", "-1e-400", -0.0},
        DecimalCase{"UnderflowWithLongMantissa", "123456e-330", 0.0},
        DecimalCase{"LargestDouble", "1.7976931348623157e308", 1.7976931348623157e308},
        DecimalCase{"Overflow", "1e309", std::nullopt},
        DecimalCase{"OverflowBySmallExponent", "1" + std::string(400, '0') + "e-10", std::nullopt},
        DecimalCase{"Empty", "", std::nullopt}, DecimalCase{"PointAlone", ".", std::nullopt},
        DecimalCase{"SignAlone", "-", std::nullopt}, DecimalCase{"TwoSigns", "+-1", std::nullopt},
        DecimalCase{"ExponentWithoutDigits", "1e", std::nullopt},
        DecimalCase{"ExponentWithoutMantissa", "e5", std::nullopt},
        DecimalCase{"TwoPoints", "1.2.3", std::nullopt},
        DecimalCase{"Infinity", "inf", std::nullopt},
        DecimalCase{"InfinityWord", "-Infinity", std::nullopt},
        DecimalCase{"NotANumber", "nan", std::nullopt},
        DecimalCase{"Hexadecimal", "0x10", std::nullopt},
        DecimalCase{"DigitGroupUnderscore", "1_000", std::nullopt},
        DecimalCase{"ArabicIndicDigits", "\u0661\u0662", std::nullopt},
        DecimalCase{"FullwidthDigit", "\uff11", std::nullopt},
        DecimalCase{"InnerSpace", "1 0", std::nullopt},
        DecimalCase{"TrailingLetter", "3V", std::nullopt}),
    [](const ::testing::TestParamInfo<DecimalCase>& info) { return std::string(info.param.name); });

struct IntegerCase {
    const char* name;
    std::string field;
    std::optional<long long> value;
};

void PrintTo(const IntegerCase& c, std::ostream* os) {
    *os << c.name;
}

class ParseIntegerTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(ParseIntegerTest, ReadsWholeDecimalIntegers) {
    EXPECT_EQ(parse_integer(GetParam().field), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ParseIntegerTest,
    ::testing::Values(IntegerCase{"Plain", "100", 100}, IntegerCase{"PlusSign", "+5", 5},
                      IntegerCase{"MinusSign", "-5", -5}, IntegerCase{"LeadingZeros", "007", 7},
                      IntegerCase{"Word", "abc", std::nullopt},
                      IntegerCase{"Fraction", "5.0", std::nullopt},
                      IntegerCase{"Empty", "", std::nullopt},
                      IntegerCase{"TwoSigns", "+-5", std::nullopt},
                      IntegerCase{"SignAlone", "+", std::nullopt},
                      IntegerCase{"DigitGroupUnderscore", "1_000", std::nullopt},
                      IntegerCase{"TooLarge", "99999999999999999999", std::nullopt}),
    [](const ::testing::TestParamInfo<IntegerCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantrel
