/*
 * Tests read_hex_bytes, which turns typed hex text into bytes. Groups are split by spaces, tabs
 * and commas. Each group is an even run of digits in either case, optionally after one 0x or 0X,
 * and gives one byte per two digits. At the first bad group it returns no bytes and a HexError
 * giving the fault's kind, the group's span in the text and the span of the fault within it.
 */
#include "sending/hex_bytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

namespace vantrel {
namespace {

struct Read {
    const char* name;
    std::string text;
    std::string bytes;
    friend void PrintTo(const Read& read, std::ostream* out) { *out << read.name; }
};

class HexText : public ::testing::TestWithParam<Read> {};

TEST_P(HexText, StandsForItsBytes) {
    const HexBytes read = read_hex_bytes(GetParam().text);
    EXPECT_FALSE(read.error.has_value());
    EXPECT_EQ(read.bytes, GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, HexText,
    ::testing::Values(Read{"spaced", "48 65 6c 0d", "Hel\r"}, Read{"unspaced", "48656c0d", "Hel\r"},
                      Read{"upper_case", "4A 6B FF", "Jk\xff"},
                      Read{"mixed_case", "fF Aa", "\xff\xaa"},
                      Read{"zero_byte", "00 41 00", std::string("\0A\0", 3)},
                      Read{"prefixed", "0x48 0X65", "He"}, Read{"prefixed_run", "0x48656c", "Hel"},
                      Read{"commas", "0x48,0x65, 0x6c ,0d", "Hel\r"}, Read{"tabs", "48\t65", "He"},
                      Read{"spaces_around", "  48  65  ", "He"},
                      Read{"groups_of_any_even_length", "4865 6c", "Hel"}, Read{"empty", "", ""},
                      Read{"separators_only", " ,\t ", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HexText, EveryByteReadsAsPrintfWritesIt) {
    std::string text;
    std::string bytes;
    for (int byte = 0; byte < 256; ++byte) {
        char digits[4];
        // Odd bytes in upper case and even ones in lower, each followed by a space, so both cases
        // and a trailing separator are read.
        std::snprintf(digits, sizeof digits, byte % 2 ? "%02X " : "%02x ", byte);
        text += digits;
        bytes.push_back(static_cast<char>(byte));
    }
    EXPECT_EQ(read_hex_bytes(text).bytes, bytes);
}

struct Refused {
    const char* name;
    std::string text;
    HexError::Kind kind;
    // group_begin and group_size mark the whole group in bytes of the text; at and size mark the
    // fault inside it.
    std::size_t group_begin;
    std::size_t group_size;
    std::size_t at;
    std::size_t size;
    friend void PrintTo(const Refused& refused, std::ostream* out) { *out << refused.name; }
};

class MalformedHexText : public ::testing::TestWithParam<Refused> {};

TEST_P(MalformedHexText, IsRefusedWhereItGoesWrong) {
    const Refused& c = GetParam();
    const HexBytes read = read_hex_bytes(c.text);
    ASSERT_TRUE(read.error.has_value());
    EXPECT_EQ(read.bytes, "");
    EXPECT_EQ(read.error->kind, c.kind);
    EXPECT_EQ(read.error->group_begin, c.group_begin);
    EXPECT_EQ(read.error->group_size, c.group_size);
    EXPECT_EQ(read.error->at, c.at);
    EXPECT_EQ(read.error->size, c.size);
}

using K = HexError::Kind;
INSTANTIATE_TEST_SUITE_P(
    Faults, MalformedHexText,
    ::testing::Values(
        Refused{"one_digit", "4", K::odd_digit_count, 0, 1, 0, 1},
        Refused{"odd_group_after_good_ones", "48 656", K::odd_digit_count, 3, 3, 3, 3},
        Refused{"digits_split_by_a_space", "4 8", K::odd_digit_count, 0, 1, 0, 1},
        Refused{"prefixed_odd", "0x4", K::odd_digit_count, 0, 3, 0, 3},
        Refused{"bare_prefix", "41 0x", K::no_digits, 3, 2, 3, 2},
        Refused{"letter_past_f", "48 6g", K::not_a_digit, 3, 2, 4, 1},
        Refused{"letter_first", "g0", K::not_a_digit, 0, 2, 0, 1},
        Refused{"dash_is_no_separator", "48-65", K::not_a_digit, 0, 5, 2, 1},
        Refused{"colon_is_no_separator", "48:65", K::not_a_digit, 0, 5, 2, 1},
        Refused{"x_without_zero", "x41", K::not_a_digit, 0, 3, 0, 1},
        Refused{"prefix_inside_a_group", "00x41", K::not_a_digit, 0, 5, 2, 1},
        Refused{"second_prefix", "0X0x41", K::not_a_digit, 0, 6, 3, 1},
        Refused{"a_fault_before_an_odd_group", "4g 1", K::not_a_digit, 0, 2, 1, 1},
        Refused{"odd_group_before_a_fault", "1 4g", K::odd_digit_count, 0, 1, 0, 1},
        Refused{"two_byte_character", "41 \xc3\xa9", K::not_a_digit, 3, 2, 3, 2},
        Refused{"four_byte_character", "\xf0\x9f\x98\x80", K::not_a_digit, 0, 4, 0, 4},
        Refused{"byte_that_is_no_utf8", "4\xff", K::not_a_digit, 0, 2, 1, 1},
        Refused{"cut_sequence", "\xc3", K::not_a_digit, 0, 1, 0, 1},
        Refused{"newline_is_no_separator", "48\n65", K::not_a_digit, 0, 5, 2, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantrel
