/*
 * Checks the CSV export of a plot's shown history. It covers csv_field, which quotes a single
 * label, and write_history_csv, which streams a header and one record per sample to a sink
 * callback. Text is read back through read_csv, and each number is parsed with from_chars and
 * compared bit for bit, so every double must round-trip, including -0.0 and subnormals. Further
 * cases cover labels a spreadsheet would run as formulas, a history taken from a PlotModel after
 * its ring wrapped, a German locale, a failing sink and the trailing column that names hidden
 * series.
 */
#include "model/history_csv.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "model/plot_model.h"
#include "support/csv_reader.h"

namespace vantrel {
namespace {

using testing::read_csv;

// Gathers the whole export into one string with a sink that always accepts; the write itself must
// report success.
std::string csv_of(const ShownHistory& shown) {
    std::string text;
    EXPECT_TRUE(write_history_csv(shown, [&](std::string_view piece) {
        text += piece;
        return true;
    }));
    return text;
}

// from_chars ignores the locale and must consume the whole field. Starting from NaN means a failed
// parse cannot pass for a real value.
double number_of(const std::string& field) {
    double value = std::numeric_limits<double>::quiet_NaN();
    const auto result = std::from_chars(field.data(), field.data() + field.size(), value);
    EXPECT_EQ(result.ec, std::errc()) << field;
    EXPECT_EQ(result.ptr, field.data() + field.size()) << field;
    return value;
}

// Compares bytes so that -0.0 and 0.0, which == treats as equal, are told apart.
bool same_bits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// `text` read back: the labels of its header and, per series, its samples oldest first.
void expect_reads_back_as(const std::string& text, const ShownHistory& shown) {
    const auto records = read_csv(text);
    // One header record plus one record per sample. Each record starts with the sample's index,
    // followed by one field per series.
    ASSERT_EQ(records.size(), shown.historylen() + 1);
    std::vector<std::string> header = {"sample"};
    header.insert(header.end(), shown.labels.begin(), shown.labels.end());
    EXPECT_EQ(records[0], header);
    for (std::size_t k = 0; k < shown.historylen(); ++k) {
        const std::vector<std::string>& record = records[k + 1];
        ASSERT_EQ(record.size(), shown.labels.size() + 1);
        EXPECT_EQ(record[0], std::to_string(k));
        for (std::size_t i = 0; i < shown.labels.size(); ++i) {
            EXPECT_TRUE(same_bits(number_of(record[i + 1]), shown.rows[i][k]))
                << shown.labels[i] << " at " << k << ": " << record[i + 1];
        }
    }
}

struct FieldCase {
    const char* name;
    std::string label;
    std::string field;
};

void PrintTo(const FieldCase& c, std::ostream* os) {
    *os << c.name;
}

class CsvField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(CsvField, QuotesOnlyWhatNeedsIt) {
    // Only a comma, a double quote or a carriage return forces quotes, and inner quotes are
    // doubled. Spaces, non-ASCII text, single quotes and the empty label pass unchanged.
    EXPECT_EQ(csv_field(GetParam().label), GetParam().field);
}

INSTANTIATE_TEST_SUITE_P(
    Labels, CsvField,
    ::testing::Values(FieldCase{"plain", "temp", "temp"},
                      FieldCase{"inner_space", "temp sensor", "temp sensor"},
                      FieldCase{"unit", "T (°C)", "T (°C)"}, FieldCase{"comma", "x,y", "\"x,y\""},
                      FieldCase{"quote", "say \"hi\"", "\"say \"\"hi\"\"\""},
                      FieldCase{"comma_and_quote", "a,\"b\"", "\"a,\"\"b\"\"\""},
                      FieldCase{"carriage_return", "a\rb", "\"a\rb\""},
                      FieldCase{"single_quote", "it's", "it's"}, FieldCase{"empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

class FormulaField : public ::testing::TestWithParam<FieldCase> {};

// What a spreadsheet would run as a formula reaches it as text: a single quote in front, quoted.
TEST_P(FormulaField, IsKeptText) {
    EXPECT_EQ(csv_field(GetParam().label), GetParam().field);
    ShownHistory shown;
    shown.labels = {GetParam().label};
    shown.rows = {{-5}};
    const auto records = read_csv(csv_of(shown));
    ASSERT_EQ(records.size(), 2u);
    const std::string expected_header =
        GetParam().field.starts_with("\"'") ? "'" + GetParam().label : GetParam().label;
    EXPECT_EQ(records[0], (std::vector<std::string>{"sample", expected_header}));
    EXPECT_EQ(records[1], (std::vector<std::string>{"0", "-5"}));
}

// A leading =, +, -, @, tab or carriage return is guarded. A plain signed number such as -5, +3 or
// -2.5e-3 is left alone, but -inf, +-5 and a lone minus are guarded.
INSTANTIATE_TEST_SUITE_P(
    Labels, FormulaField,
    ::testing::Values(
        FieldCase{"equals", "=1+2", "\"'=1+2\""}, FieldCase{"plus", "+3+4", "\"'+3+4\""},
        FieldCase{"minus", "-5+6", "\"'-5+6\""}, FieldCase{"at", "@SUM(1+1)", "\"'@SUM(1+1)\""},
        FieldCase{"command", "=cmd|' /C calc'!A0", "\"'=cmd|' /C calc'!A0\""},
        FieldCase{"tab", "\t=1+2", "\"'\t=1+2\""},
        FieldCase{"carriage_return", "\r=1+2", "\"'\r=1+2\""},
        FieldCase{"formula_with_quote", "=\"a\"&1", "\"'=\"\"a\"\"&1\""},
        FieldCase{"formula_with_comma", "=SUM(1,2)", "\"'=SUM(1,2)\""},
        FieldCase{"lone_minus", "-", "\"'-\""}, FieldCase{"plus_minus_number", "+-5", "\"'+-5\""},
        FieldCase{"minus_infinity", "-inf", "\"'-inf\""}, FieldCase{"negative_number", "-5", "-5"},
        FieldCase{"positive_number", "+3", "+3"},
        FieldCase{"number_with_exponent", "-2.5e-3", "-2.5e-3"},
        FieldCase{"equals_inside", "a=1+2", "a=1+2"}),
    [](const auto& info) { return std::string(info.param.name); });

struct HistoryCase {
    const char* name;
    std::vector<std::string> labels;
    std::vector<std::vector<double>> rows;
};

void PrintTo(const HistoryCase& c, std::ostream* os) {
    *os << c.name;
}

class HistoryCsv : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(HistoryCsv, ReadsBackExactly) {
    ShownHistory shown;
    shown.labels = GetParam().labels;
    shown.rows = GetParam().rows;
    expect_reads_back_as(csv_of(shown), shown);
}

// The second case mixes values that read back only at full precision with the smallest subnormal,
// the largest double and -0.0. The third has no series at all.
INSTANTIATE_TEST_SUITE_P(
    Histories, HistoryCsv,
    ::testing::Values(HistoryCase{"labels_needing_quotes",
                                  {"a,\"b\"", "temp sensor", "x\"y"},
                                  {{1, 2, 3}, {-0.5, 0.25, 1e-300}, {0, 0, 7}}},
                      HistoryCase{"digits_that_need_all_seventeen",
                                  {"x"},
                                  {{0.1, 1.0 / 3, 2.0 / 3, 123456.789, 5e-324,
                                    1.7976931348623157e308, -0.0, 9007199254740993.0}}},
                      HistoryCase{"no_series", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HistoryCsv, HeaderAndRowsAsWritten) {
    ShownHistory shown;
    shown.labels = {"a,\"b\"", "t"};
    shown.rows = {{1.5, -2}, {0.1, 1e21}};
    // Each series becomes a column, and records end in CRLF. Values take their shortest form, so
    // 1e21 is written as 1e+21.
    EXPECT_EQ(csv_of(shown), "sample,\"a,\"\"b\"\"\",t\r\n0,1.5,0.1\r\n1,-2,1e+21\r\n");
}

// A history taken by the plot itself, after its ring has wrapped round, with a scale that the
// export must leave out.
TEST(HistoryCsv, ExportsAPlotsHistoryUnscaledOldestFirst) {
    // set_history("5") gives a five sample history, so after eight ticks only ticks 4 to 8 remain
    // and the ring has wrapped.
    PlotModel model(790, 400);
    std::ostringstream out;
    model.set_history("5", out);
    for (int k = 1; k <= 8; ++k) {
        // Each tick carries two "label: value" lines, and the first label needs CSV quotes.
        model.tick("a,\"b\": " + std::to_string(k * 0.1) + "\nc: " + std::to_string(-k), out);
    }
    // Scales 2 and -3 are set after the samples, yet the rows must stay the raw ticked values.
    model.rescale({"2", "-3"}, out);
    const ShownHistory shown = shown_history_of(model);
    ASSERT_EQ(shown.labels, (std::vector<std::string>{"a,\"b\"", "c"}));
    EXPECT_EQ(shown.rows[1], (std::vector<double>{-4, -5, -6, -7, -8}));
    EXPECT_EQ(shown.scales, (std::vector<double>{2, -3}));
    // These are the colours hue_to_hex gives for hues 0 and 0.5.
    EXPECT_EQ(shown.colours, (std::vector<std::string>{"#cc6666", "#66cccc"}));
    expect_reads_back_as(csv_of(shown), shown);
}

TEST(HistoryCsv, PointIsTheDecimalSeparatorInAnyLocale) {
    // Saves the current locale's name so it can be restored. A locale whose decimal separator is a
    // comma exposes any writer that formats through the locale.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr &&
        std::setlocale(LC_ALL, "de_DE.utf8") == nullptr) {
        GTEST_SKIP() << "no German locale on this machine";
    }
    ShownHistory shown;
    shown.labels = {"a"};
    shown.rows = {{1.5, -0.25}};
    const std::string text = csv_of(shown);
    // The locale is restored before asserting, so the rest of the run goes on in the original
    // locale.
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_EQ(text, "sample,a\r\n0,1.5\r\n1,-0.25\r\n");
}

// A long history goes out in pieces, and a sink that fails stops the writing at once.
TEST(HistoryCsv, WritesInPiecesAndStopsWhenTheSinkFails) {
    ShownHistory shown;
    shown.labels = {"a", "b"};
    shown.rows = {std::vector<double>(100000), std::vector<double>(100000)};
    for (std::size_t k = 0; k < 100000; ++k) {
        shown.rows[0][k] = std::sin(static_cast<double>(k) * 0.001);
        shown.rows[1][k] = static_cast<double>(k) / 7;
    }
    std::string text;
    int pieces = 0;
    EXPECT_TRUE(write_history_csv(shown, [&](std::string_view piece) {
        ++pieces;
        text += piece;
        return true;
    }));
    // More than ten calls shows that the 100000 rows did not go out as one piece.
    EXPECT_GT(pieces, 10);
    expect_reads_back_as(text, shown);

    int calls = 0;
    // The sink refuses its third piece, so writing must stop there and report failure without a
    // fourth call.
    EXPECT_FALSE(write_history_csv(shown, [&](std::string_view) { return ++calls < 3; }));
    EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace vantrel

namespace vantrel {
namespace {

struct HiddenCase {
    const char* name;
    std::vector<std::string> labels;
    // One flag per label. When left empty, no series counts as hidden.
    std::vector<char> hidden;
    std::string csv;
};

void PrintTo(const HiddenCase& c, std::ostream* os) {
    *os << c.name;
}

class HiddenColumn : public ::testing::TestWithParam<HiddenCase> {};

// Hidden series keep their columns; a last one names them, guarded as any field is.
TEST_P(HiddenColumn, NamesTheHiddenSeries) {
    const HiddenCase& c = GetParam();
    ShownHistory shown;
    shown.labels = c.labels;
    shown.hidden = c.hidden;
    for (std::size_t i = 0; i < c.labels.size(); ++i) {
        // Every series has two samples: its own index, then 0.5.
        shown.rows.push_back({static_cast<double>(i), 0.5});
    }
    EXPECT_EQ(csv_of(shown), c.csv);
}

// The hidden column appears only when some flag is set. Its field joins the hidden labels with a
// line feed, so it is quoted. Each label keeps its own guarding, as the formula case shows, and an
// empty label still takes its place before the line feed.
INSTANTIATE_TEST_SUITE_P(
    Series, HiddenColumn,
    ::testing::Values(
        HiddenCase{"none", {"a", "b"}, {0, 0}, "sample,a,b\r\n0,0,1\r\n1,0.5,0.5\r\n"},
        HiddenCase{"none_known", {"a", "b"}, {}, "sample,a,b\r\n0,0,1\r\n1,0.5,0.5\r\n"},
        HiddenCase{"one", {"a", "b"}, {0, 1}, "sample,a,b,hidden\r\n0,0,1,b\r\n1,0.5,0.5,b\r\n"},
        HiddenCase{"two_one_a_line",
                   {"a", "b c", "d"},
                   {1, 0, 1},
                   "sample,a,b c,d,hidden\r\n0,0,1,2,\"a\nd\"\r\n1,0.5,0.5,0.5,\"a\nd\"\r\n"},
        HiddenCase{"quoted",
                   {"x,y", "q\""},
                   {1, 1},
                   "sample,\"x,y\",\"q\"\"\",hidden\r\n0,0,1,\"x,y\nq\"\"\"\r\n"
                   "1,0.5,0.5,\"x,y\nq\"\"\"\r\n"},
        HiddenCase{"formula",
                   {"=1+2", "t"},
                   {1, 0},
                   "sample,\"'=1+2\",t,hidden\r\n0,0,1,\"'=1+2\"\r\n1,0.5,0.5,\"'=1+2\"\r\n"},
        HiddenCase{"empty_label",
                   {"", "t"},
                   {1, 1},
                   "sample,,t,hidden\r\n0,0,1,\"\nt\"\r\n1,0.5,0.5,\"\nt\"\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantrel
