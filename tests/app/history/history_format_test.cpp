/*
 * Checks the text form of the history. format_history writes one line per entry, with control
 * bytes, DEL and backslash escaped. parse_history reads such lines back and accepts hand-made
 * files with blank lines, a missing final newline, lower-case hex and escapes it does not know.
 */
#include "history/history_format.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace vantrel {
namespace {

TEST(HistoryFormat, EveryByteReadsBackAsWritten) {
    std::vector<std::string> entries;
    std::string all;
    // Byte 0 is left out here and given its own entry below.
    for (int byte = 1; byte < 256; ++byte)
        all.push_back(static_cast<char>(byte));
    entries.push_back(all);
    // The length is passed, or the string would stop at the NUL.
    entries.push_back(std::string("nul \0 inside", 12));
    entries.push_back("\\x41 is not A, \\n is not a newline\\");
    entries.push_back("Wi-Fi: caf\xc3\xa9 \xe2\x82\xac");
    EXPECT_EQ(parse_history(format_history(entries)), entries);
}

TEST(HistoryFormat, ALineAnEntryWithNoControlByteLeft) {
    const std::string text = format_history({"a\nb\r\t\x1b[31m", "c\\", "\x7f"});
    EXPECT_EQ(text, "a\\nb\\r\\t\\x1B[31m\nc\\\\\n\\x7F\n");
}

struct Parsed {
    const char* name;
    std::string text;
    std::vector<std::string> entries;
    friend void PrintTo(const Parsed& parsed, std::ostream* out) { *out << parsed.name; }
};

class HistoryParse : public ::testing::TestWithParam<Parsed> {};

TEST_P(HistoryParse, ReadsWhatAHandMadeFileHolds) {
    EXPECT_EQ(parse_history(GetParam().text), GetParam().entries);
}

INSTANTIATE_TEST_SUITE_P(
    Files, HistoryParse,
    ::testing::Values(Parsed{"empty", "", {}},
                      Parsed{"blank_lines_hold_nothing", "\n\na\n\n", {"a"}},
                      Parsed{"last_line_unended", "a\nb", {"a", "b"}},
                      Parsed{"lower_case_hex", "\\x1b\\x7f", {"\x1b\x7f"}},
                      Parsed{"unknown_escape_stands_for_itself", "\\q\\x4", {"\\q\\x4"}},
                      Parsed{"bad_hex_stands_for_itself", "\\xZZ\\", {"\\xZZ\\"}},
                      Parsed{"raw_bytes_stay", "\xff\xfe\r", {"\xff\xfe\r"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantrel
