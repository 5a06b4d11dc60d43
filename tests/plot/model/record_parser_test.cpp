/*
 * Checks RecordParser, which reads each record in the chosen PlotFormat into a PlotData sample of
 * labels and values and writes one line to a stream for each misfit it reports. lines reads
 * "label: value" lines and reports at every call; pairs reads label:value fields split by commas,
 * spaces or tabs; columns reads bare numbers, labelled from a line of names or by their place
 * counted from 1. For pairs and columns a misfit is reported once while records keep misfitting,
 * and again only after a record fits. The last test round-trips the formats' names.
 */
#include "model/record_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace vantrel {
namespace {

// Records given in order to one parser; the sample of the last one, and the failure lines of all.
struct FormatCase {
    const char* name;
    PlotFormat format;
    std::vector<std::string> records;
    std::vector<std::string> labels;
    std::vector<double> values;
    // Counted as newlines in the failure text, so each report is taken to be one line.
    int failure_lines;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.name;
}

class RecordParserTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(RecordParserTest, GivesTheLastSampleAndFailureLines) {
    const FormatCase& c = GetParam();
    // One parser and one sample serve all of a case's records, so names and misfit state carry
    // from record to record.
    RecordParser parser(c.format);
    PlotData sample;
    std::ostringstream failures;
    for (const std::string& record : c.records) {
        parser.parse(record, sample, failures);
    }
    EXPECT_EQ(sample.labels, c.labels);
    EXPECT_EQ(sample.values, c.values);
    const std::string text = failures.str();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), c.failure_lines) << text;
}

constexpr PlotFormat lines = PlotFormat::lines;
constexpr PlotFormat pairs = PlotFormat::pairs;
constexpr PlotFormat columns = PlotFormat::columns;

// In pairs the first field of a label wins, and a repeat is dropped before its number is read, so
// "a:1 a:x" reports nothing; a field whose number fails leaves its label free for a later one.
// 1e-400 reads as 0, but inf, nan and 1e999 are refused. In columns a line of names counts only
// with as many names as numbers, and empty or repeated names fall back to the column's place. A
// bad field drops its column but not the others' places, and only a record's first line of numbers
// is read.
INSTANTIATE_TEST_SUITE_P(
    Records, RecordParserTest,
    ::testing::Values(
        // "label: value" lines: every call reports, as it always has.
        FormatCase{"LinesReportAtEveryCall", lines, {"a: oops", "a: oops"}, {}, {}, 2},
        FormatCase{"LinesReadTheirOwnWay", lines, {"temp: 21.5 C\na:1,b:2"}, {"temp"}, {21.5}, 0},

        FormatCase{"PairsByCommas", pairs, {"a:1,b:2"}, {"a", "b"}, {1, 2}, 0},
        FormatCase{"PairsBySpaces", pairs, {"a:1 b:2"}, {"a", "b"}, {1, 2}, 0},
        FormatCase{"PairsByTabs", pairs, {"a:1\tb:2"}, {"a", "b"}, {1, 2}, 0},
        FormatCase{"PairsWithSpaceAfterColonAndComma",
                   pairs,
                   {"temp: 21.5, hum: 40"},
                   {"temp", "hum"},
                   {21.5, 40},
                   0},
        FormatCase{"PairsCommaAmongSpaces", pairs, {"a:1 ,  b:2"}, {"a", "b"}, {1, 2}, 0},
        FormatCase{"PairsTrailingCommaAndLineEnd", pairs, {"a:1,b:2,\r"}, {"a", "b"}, {1, 2}, 0},
        FormatCase{
            "PairsOnSeveralLines", pairs, {"a:1\n\nb:2,c:3\r\n"}, {"a", "b", "c"}, {1, 2, 3}, 0},
        FormatCase{"PairsNumberForms",
                   pairs,
                   {"a:-1.5e3,b:+.5,c:1e-400,d:5."},
                   {"a", "b", "c", "d"},
                   {-1500, 0.5, 0, 5},
                   0},
        FormatCase{"PairsEmptyLabel", pairs, {":5"}, {""}, {5}, 0},
        FormatCase{"PairsFirstOfALabelWins", pairs, {"a:1 a:2"}, {"a"}, {1}, 0},
        FormatCase{"PairsDuplicateTestBeforeTheNumber", pairs, {"a:1 a:x"}, {"a"}, {1}, 0},
        FormatCase{"PairsBadNumberLeavesLabelFree", pairs, {"a:x a:3"}, {"a"}, {3}, 1},
        FormatCase{"PairsTwoCommasHoldAnEmptyField", pairs, {"a:1,,b:2"}, {"a", "b"}, {1, 2}, 1},
        FormatCase{"PairsUnitIsAMisfit", pairs, {"temp: 21.5 C"}, {"temp"}, {21.5}, 1},
        FormatCase{"PairsColonInValue", pairs, {"t:12:30"}, {}, {}, 1},
        FormatCase{"PairsNumberWithATail", pairs, {"a:12x b:2.5e"}, {}, {}, 1},
        FormatCase{"PairsLongNumber",
                   pairs,
                   {"a:12345678901234567890,b:0.1000000000000000055511151231257827"},
                   {"a", "b"},
                   {12345678901234567890.0, 0.1},
                   0},
        FormatCase{"PairsEmptyValueTakesTheNextField", pairs, {"a:,b:2"}, {}, {}, 1},
        FormatCase{"PairsNoValueAtLineEnd", pairs, {"a:1 b:"}, {"a"}, {1}, 1},
        FormatCase{"PairsInfinityRefused", pairs, {"a:inf,b:nan,c:1e999"}, {}, {}, 1},
        FormatCase{"PairsNoBreakSpaceIsNoSeparator", pairs, {"a:1\u00a0b:2"}, {}, {}, 1},
        FormatCase{"PairsJsonIsAMisfit", pairs, {"{\"t\": 1.5}"}, {}, {}, 1},
        FormatCase{"PairsFirstMisfitOfARecordOnly", pairs, {"1 2 3"}, {}, {}, 1},
        FormatCase{"PairsEmptyAndBlankRecords", pairs, {"", " \r\n\t "}, {}, {}, 0},
        FormatCase{"PairsMisfitsOnceWhileRecordsMisfit",
                   pairs,
                   {"{\"t\": 1.5}", "{\"t\": 1.5}", "{\"t\": 1.6}", "x"},
                   {},
                   {},
                   1},
        FormatCase{"PairsMisfitAgainAfterAFit", pairs, {"x", "a:1", "x", "a:2"}, {"a"}, {2}, 2},
        FormatCase{"PairsSampleAfterALongerOne", pairs, {"a:1 b:2 c:3", "c:4"}, {"c"}, {4}, 0},

        FormatCase{"ColumnsBySpaces", columns, {"1 2 3"}, {"1", "2", "3"}, {1, 2, 3}, 0},
        FormatCase{"ColumnsByCommas", columns, {"10,20,30"}, {"1", "2", "3"}, {10, 20, 30}, 0},
        FormatCase{"ColumnsByCommasAndSpaces",
                   columns,
                   {"10, 20 ,30,\r"},
                   {"1", "2", "3"},
                   {10, 20, 30},
                   0},
        FormatCase{"ColumnsByTabs", columns, {"-1\t2.5e1"}, {"1", "2"}, {-1, 25}, 0},
        FormatCase{
            "ColumnsNamesInTheRecord", columns, {"x y z\n1 2 3"}, {"x", "y", "z"}, {1, 2, 3}, 0},
        FormatCase{"ColumnsNamesInARecordBefore",
                   columns,
                   {"temp,hum", "21.5,40", "22,41"},
                   {"temp", "hum"},
                   {22, 41},
                   0},
        FormatCase{"ColumnsNamesOnlyForAsManyFields",
                   columns,
                   {"ready", "1 2 3"},
                   {"1", "2", "3"},
                   {1, 2, 3},
                   0},
        FormatCase{"ColumnsNamesKeptForLaterLines",
                   columns,
                   {"x y", "1 2 3", "4 5"},
                   {"x", "y"},
                   {4, 5},
                   0},
        FormatCase{
            "ColumnsLaterNamesReplace", columns, {"x y", "u v", "1 2"}, {"u", "v"}, {1, 2}, 0},
        FormatCase{"ColumnsEmptyAndRepeatedNamesGiveNumbers",
                   columns,
                   {"a,,a", "1,2,3"},
                   {"a", "2", "3"},
                   {1, 2, 3},
                   0},
        FormatCase{"ColumnsFirstLineOfNumbersWins", columns, {"1 2\n3 4"}, {"1", "2"}, {1, 2}, 0},
        FormatCase{"ColumnsNamesAfterTheNumbersLeftOut",
                   columns,
                   {"1 2\nx y", "3 4"},
                   {"1", "2"},
                   {3, 4},
                   0},
        FormatCase{"ColumnsBadFieldLeavesItsColumnOut", columns, {"1 x 3"}, {"1", "3"}, {1, 3}, 1},
        FormatCase{"ColumnsTwoCommasHoldAnEmptyField", columns, {"1,,3"}, {"1", "3"}, {1, 3}, 1},
        FormatCase{"ColumnsNumberWithATail", columns, {"1 2x 3e"}, {"1"}, {1}, 1},
        FormatCase{"ColumnsLongNumber",
                   columns,
                   {"12345678901234567890 -7e-30"},
                   {"1", "2"},
                   {12345678901234567890.0, -7e-30},
                   0},
        FormatCase{"ColumnsNumberAmongNamesMakesALineOfNumbers",
                   columns,
                   {"t 1 2"},
                   {"2", "3"},
                   {1, 2},
                   1},
        FormatCase{
            "ColumnsMisfitsOnceWhileRecordsMisfit", columns, {"1 x", "2 x", "3 y"}, {"1"}, {3}, 1},
        FormatCase{"ColumnsMisfitAgainAfterAFit", columns, {"1 x", "2 3", "4 y"}, {"1"}, {4}, 2},
        FormatCase{"ColumnsEmptyRecord", columns, {""}, {}, {}, 0}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST(RecordParserFormat, ChoosingAFormatForgetsNamesAndMisfits) {
    // Kept names from "x y" would label "1 2", so its labels 1 and 2 show that set_format dropped
    // them even with the format unchanged.
    RecordParser parser(PlotFormat::columns);
    PlotData sample;
    std::ostringstream failures;
    parser.parse("x y", sample, failures);
    parser.parse("1 z", sample, failures);
    parser.set_format(PlotFormat::columns);
    parser.parse("1 2", sample, failures);
    EXPECT_EQ(sample.labels, (std::vector<std::string>{"1", "2"}));
    parser.parse("1 z", sample, failures);
    const std::string text = failures.str();
    // One report for each "1 z", before and after set_format.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
}

TEST(RecordParserFailureText, NamesTheMisfit) {
    struct Case {
        PlotFormat format;
        const char* record;
        const char* named;
    };
    // Each report must quote the text that failed: a number with a tail, a stray word after a
    // pair, or a bad column field.
    for (const Case& c :
         {Case{PlotFormat::pairs, "a:2x3", "2x3"}, Case{PlotFormat::pairs, "a:1 hello", "hello"},
          Case{PlotFormat::columns, "1 2x3", "2x3"}}) {
        RecordParser parser(c.format);
        PlotData sample;
        std::ostringstream failures;
        parser.parse(c.record, sample, failures);
        EXPECT_NE(failures.str().find(c.named), std::string::npos) << failures.str();
    }
}

TEST(RecordParserManyFields, KeepsOrderAndFirstOfEachLabelInALongRecord) {
    // Two rounds of the labels y0 to y63, the second with values raised by 100, ending in a comma;
    // only the first round's values may survive.
    std::string record;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 64; ++i) {
            record += "y" + std::to_string(i) + ":" + std::to_string(i + 100 * round) + ",";
        }
    }
    RecordParser parser(PlotFormat::pairs);
    PlotData sample;
    std::ostringstream failures;
    parser.parse(record, sample, failures);
    ASSERT_EQ(sample.labels.size(), 64u);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(sample.labels[i], "y" + std::to_string(i));
        EXPECT_EQ(sample.values[i], i);
    }
    // The repeats are dropped without a report, and the trailing comma is no misfit.
    EXPECT_TRUE(failures.str().empty());

    // The next record's labels are its own: none is taken as seen from the last one.
    parser.parse("y5:1,y5:2,y70:3,y7:4", sample, failures);
    // y5 repeats within this record and is dropped; y7, seen in the record before, is taken again,
    // in its place after the new y70.
    EXPECT_EQ(sample.labels, (std::vector<std::string>{"y5", "y70", "y7"}));
    EXPECT_EQ(sample.values, (std::vector<double>{1, 3, 4}));
}

TEST(PlotFormatNames, ReadBackAsTheirFormat) {
    // Every format's name must read back as that format.
    for (const PlotFormat format : plot_formats) {
        EXPECT_EQ(plot_format_named(plot_format_name(format)), format);
    }
    EXPECT_EQ(plot_format_named("lines"), PlotFormat::lines);
    EXPECT_EQ(plot_format_named("pairs"), PlotFormat::pairs);
    EXPECT_EQ(plot_format_named("columns"), PlotFormat::columns);
    // Names must match exactly: a capital letter or an empty name gives no format.
    EXPECT_EQ(plot_format_named("Lines"), std::nullopt);
    EXPECT_EQ(plot_format_named(""), std::nullopt);
}

}  // namespace
}  // namespace vantrel
