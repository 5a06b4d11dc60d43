/*
 * Checks str_to_data, which reads a message as lines of label: value into PlotData. It writes a
 * report line to the given stream for each line whose value fails to parse. The case table fixes
 * each parsing rule by its outcome, and two more tests check the report's text and a long message.
 */
#include "model/str_to_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace vantrel {
namespace {

// failure_lines is the number of report lines the parse must write.
struct ParseCase {
    const char* name;
    std::string message;
    std::vector<std::string> labels;
    std::vector<double> values;
    int failure_lines;
};

// Lets gtest show a failing case by its name.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class StrToDataTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(StrToDataTest, GivesLabelsValuesAndFailureLines) {
    const ParseCase& c = GetParam();
    std::ostringstream failures;
    const PlotData data = str_to_data(c.message, failures);
    EXPECT_EQ(data.labels, c.labels);
    EXPECT_EQ(data.values, c.values);
    const std::string text = failures.str();
    // Report lines are counted by their newlines.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), c.failure_lines) << text;
}

// Rules the cases fix: only a line with exactly one colon is data. Label and value are trimmed of
// ASCII and Unicode whitespace, the ASCII separators included. The value ends at its first plain
// space, while a tab or no-break space inside it makes the line fail. The first line of a label
// wins, but a failing line leaves the label free, and a later line for a taken label is skipped
// before its value is read. Infinities, not-a-number and overflow fail.
INSTANTIATE_TEST_SUITE_P(
    Messages, StrToDataTest,
    ::testing::Values(
        ParseCase{"TwoLinesWithExponent", "a: 1\nb: 2.5e2\n", {"a", "b"}, {1, 250}, 0},
        ParseCase{"TrimmedLabelAndUnitAfterSpace", " temp : 23.5 degC ", {"temp"}, {23.5}, 0},
        ParseCase{"TwoColonsIsNoDataLine", "x: 1:2", {}, {}, 0},
        ParseCase{"NoColonIsNoDataLine", "no colon here", {}, {}, 0},
        ParseCase{"FirstLineOfALabelWins", "a: 1\na: 2", {"a"}, {1}, 0},
        ParseCase{"FailedLineLeavesLabelFree", "a: oops\na: 3", {"a"}, {3}, 1},
        ParseCase{"DuplicateTestComesBeforeTheNumber", "a: 1\na: oops", {"a"}, {1}, 0},
        ParseCase{"EmptyLabel", ": 5", {""}, {5}, 0},
        ParseCase{"CarriageReturnAtLineEnd", "x: 1\r", {"x"}, {1}, 0},
        ParseCase{"CarriageReturnsBetweenLines", "x: 1\r\ny: 2\r\n", {"x", "y"}, {1, 2}, 0},
        ParseCase{"TabBeforeValueIsTrimmed", "x:\t7", {"x"}, {7}, 0},
        ParseCase{"TabDoesNotCutTheField", "x: 7\tV", {}, {}, 1},
        ParseCase{"NoBreakSpaceDoesNotCutTheField", "x: 7\u00a0V", {}, {}, 1},
        ParseCase{"OnlySpaceCutsTheField", "x: 7 \t V", {"x"}, {7}, 0},
        ParseCase{"EmptyMessage", "", {}, {}, 0},
        ParseCase{"OnlyWhitespace",
                  " \t\r\n\v\f\x1c\x1d\x1e\x1f\u0085\u00a0\u1680\u2000\u200a"
                  "\u2028\u2029\u202f\u205f\u3000",
                  {},
                  {},
                  0},
        ParseCase{"UnicodeSpacesAroundLabelAndValue",
                  "\u3000\u2003temp sensor\u00a0\u0085: \u205f20\u202f\n\u1680b\u2009:\u20281",
                  {"temp sensor", "b"},
                  {20, 1},
                  0},
        ParseCase{"AsciiSeparatorsAreWhitespace",
                  "\x1c"
                  "a\x1f:\x1d\v1\f\x1e",
                  {"a"},
                  {1},
                  0},
        ParseCase{"InnerSpacesStayInTheLabel", "temp sensor: 20", {"temp sensor"}, {20}, 0},
        ParseCase{"QuotesAndBracesInLabels",
                  "{'a'}: 1\n\"b c\": 2\n{}: 3",
                  {"{'a'}", "\"b c\"", "{}"},
                  {1, 2, 3},
                  0},
        ParseCase{"LabelsDifferingInSpaceOnlyAreDistinct",
                  "a b: 1\nab: 2\na  b: 3",
                  {"a b", "ab", "a  b"},
                  {1, 2, 3},
                  0},
        ParseCase{"BlankAndIgnoredLinesBetween",
                  "a: 1\n\nnoise\n12:30:00\nb: -2",
                  {"a", "b"},
                  {1, -2},
                  0},
        ParseCase{"EmptyValueFieldFails", "x:\ny:  \nz: 1", {"z"}, {1}, 2},
        ParseCase{"OneFailureLinePerFailingLine", "a: x\nb: y\nc: 1e\nd: 4", {"d"}, {4}, 3},
        ParseCase{"InfinityAndNotANumberFail", "a: inf\nb: nan\nc: -Infinity\nd: 1e999", {}, {}, 4},
        ParseCase{"SignAndExponentForms",
                  "a: +1.5\nb: -2\nc: .5\nd: 5.\ne: 1E3\nf: -1.5e-3",
                  {"a", "b", "c", "d", "e", "f"},
                  {1.5, -2, 0.5, 5, 1000, -0.0015},
                  0}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// The report quotes the field that failed, here 2x3 without the unit after it.
TEST(StrToDataFailureText, NamesTheBadField) {
    std::ostringstream failures;
    str_to_data("temp: 2x3 C", failures);
    EXPECT_NE(failures.str().find("2x3"), std::string::npos) << failures.str();
}

// Two rounds of the same 64 labels, each line ending in a space. Only the first round's values
// 0..63 are kept, and the second round's duplicates are skipped without a report.
TEST(StrToDataManyLines, KeepsOrderAndFirstOfEachLabelInALongMessage) {
    std::string message;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 64; ++i) {
            message += "y" + std::to_string(i) + ": " + std::to_string(i + 100 * round) + " \n";
        }
    }
    std::ostringstream failures;
    const PlotData data = str_to_data(message, failures);
    ASSERT_EQ(data.labels.size(), 64u);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(data.labels[i], "y" + std::to_string(i));
        EXPECT_EQ(data.values[i], i);
    }
    EXPECT_TRUE(failures.str().empty());
}

}  // namespace
}  // namespace vantrel
