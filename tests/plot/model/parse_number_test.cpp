/*
 * Tests parse_decimal and parse_integer against tables of fields with expected results, and
 * compares parse_decimal with strtod on random fields. Each case carries a name that serves two
 * purposes: PrintTo prints it in failure output instead of the struct's bytes, and the name
 * generator turns it into the test name. The cases cover the accepted shapes, underflow to a
 * signed zero, refused overflow, non-finite words, non-ASCII digits, separators, and the
 * boundaries where an exact short reading stops being exact.
 */
#include "model/parse_number.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

namespace vantrel {
namespace {

// One field and what it must give. nullopt means the field must be refused.
struct DecimalCase {
    const char* name;
    std::string field;
    std::optional<double> value;
};

// gtest finds this overload through argument-dependent lookup in the same namespace. Without it,
// failure output would dump the struct's raw bytes.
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
        // operator== treats -0.0 and 0.0 as equal, so the sign bit is compared separately. This is
        // what gives the negative zero and negative underflow cases their meaning.
        EXPECT_EQ(std::signbit(*value), std::signbit(*c.value));
    }
}

// 1e-400 lies below the smallest subnormal and must read as zero with its sign kept, whereas
// 1e309, and a 401-digit mantissa scaled by e-10 (1e390), exceed the largest double and are
// refused. Case names must be unique and made of letters and digits, because they become test
// names.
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
        // Where the short reading hands over to the general one; the compiler's reading of each
        // literal is the oracle.
        DecimalCase{"LargestExactMantissa", "9007199254740992", 9007199254740992.0},
        DecimalCase{"MantissaPastExact", "9007199254740993", 9007199254740993.0},
        DecimalCase{"NineteenDigits", "1234567890123456789", 1234567890123456789.0},
        DecimalCase{"TwentyDigits", "12345678901234567891", 12345678901234567891.0},
        DecimalCase{"LargestExactPower", "3e22", 3e22}, DecimalCase{"PowerPastExact", "3e23", 3e23},
        DecimalCase{"SmallestExactPower", "7e-22", 7e-22},
        DecimalCase{"PowerBelowExact", "7e-23", 7e-23},
        DecimalCase{"FractionDigitsMakeThePower", "0.0000000000000000000000123", 1.23e-23},
        DecimalCase{"FourExponentDigits", "2.5e0003", 2500},
        DecimalCase{"LongFraction", "0.1000000000000000055511151231257827", 0.1},
        DecimalCase{"NegativeZeroFraction", "-0.00", -0.0},
        DecimalCase{"TrailingLetter", "3V", std::nullopt}),
    [](const ::testing::TestParamInfo<DecimalCase>& info) { return std::string(info.param.name); });

// Decimals of the shape boards print, and around the limits of the exact short reading, read
// bit for bit as the C library's strtod reads them.
TEST(ParseDecimal, AgreesWithStrtodOnRandomDecimals) {
    // A fixed seed makes every run generate the same 200,000 fields, so any failure reproduces.
    std::mt19937_64 random(20261217);
    // Up to 21 digits, and exponents up to ±30, reach both sides of the limits the fixed cases
    // probe, such as 9007199254740993 and 3e23.
    std::uniform_int_distribution<int> digit_count(1, 21);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> exponent(-30, 30);
    std::bernoulli_distribution coin(0.5);
    for (int n = 0; n < 200'000; ++n) {
        std::string field = coin(random) ? "-" : "";
        const int digits = digit_count(random);
        // When point equals digits, the loop never meets it and no point is written. Otherwise a
        // coin decides, so fields such as ".123" (digits 3, point 0) also occur.
        const int point = std::uniform_int_distribution<int>(0, digits)(random);
        for (int i = 0; i < digits; ++i) {
            if (i == point && coin(random)) {
                field += '.';
            }
            field += static_cast<char>('0' + digit(random));
        }
        if (coin(random)) {
            // std::to_string writes negative exponents with their sign, e.g. "e-12"; positive ones
            // have no plus sign.
            field += 'e' + std::to_string(exponent(random));
        }
        const std::optional<double> value = parse_decimal(field);
        // Every generated field has at least one digit and a valid shape, so a refusal is itself a
        // failure.
        ASSERT_TRUE(value.has_value()) << field;
        // strtod reads in the C locale the program starts in, where the point is the decimal mark.
        const double expected = std::strtod(field.c_str(), nullptr);
        // Comparing bit patterns also catches a wrong sign of zero, as for the field "-0", which
        // == would accept.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(*value), std::bit_cast<std::uint64_t>(expected))
            << field;
    }
}

// Same shape as DecimalCase, for whole numbers that must fit a long long.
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
    // Comparing the optionals checks refusal and value together, since nullopt equals only
    // nullopt.
    EXPECT_EQ(parse_integer(GetParam().field), GetParam().value);
}

// TooLarge has 20 digits, more than the largest long long (about 9.2e18), so it must be refused.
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
