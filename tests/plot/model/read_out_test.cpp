/*
 * Checks the read-out of values under the cursor. read_out_column turns a pixel x into the index
 * of the nearest drawn sample, and read_out_x turns an index back into x. read_out_lines gives
 * each series' label, value text and colour for one column of a model's shown history. The last
 * two tests drive a PlotModel through tick, set_history and rescale, so they check against what
 * the model itself draws and holds.
 */
#include "model/read_out.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "model/plot_model.h"

namespace vantrel {
namespace {

struct ColumnCase {
    const char* name;
    double x;
    double w;
    std::size_t historylen;
    std::size_t column;
};

void PrintTo(const ColumnCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadOutColumn : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(ReadOutColumn, IsTheNearestDrawnColumn) {
    const ColumnCase& c = GetParam();
    // Samples sit 790 / 99 = 7.98 pixels apart, so column 1 begins at 3.99. An x outside the
    // curves clamps to 0 or the last column; two samples split at 395; a million and one samples
    // put 395 on column 500000; and a width of zero gives column 0.
    EXPECT_EQ(read_out_column(c.x, c.w, c.historylen), c.column);
}

// 790 pixels over 100 samples: 7.98 pixels apart.
INSTANTIATE_TEST_SUITE_P(Positions, ReadOutColumn,
                         ::testing::Values(ColumnCase{"left_edge", 0, 790, 100, 0},
                                           ColumnCase{"just_before_half_way", 3.98, 790, 100, 0},
                                           ColumnCase{"just_after_half_way", 4.0, 790, 100, 1},
                                           ColumnCase{"middle", 400, 790, 100, 50},
                                           ColumnCase{"right_edge", 790, 790, 100, 99},
                                           ColumnCase{"left_of_the_canvas", -5, 790, 100, 0},
                                           ColumnCase{"right_of_the_curves", 900, 790, 100, 99},
                                           ColumnCase{"two_samples", 300, 790, 2, 0},
                                           ColumnCase{"more_samples_than_pixels", 395, 790, 1000001,
                                                      500000},
                                           ColumnCase{"no_width", 10, 0, 100, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The cursor goes through the points the curve is drawn through.
TEST(ReadOut, CursorSitsOnTheCurvesPoints) {
    // A hundred ticks of one series with values cycling 0 to 8; the test needs exactly 100 points
    // in curve 0.
    PlotModel model(790, 400);
    std::ostringstream out;
    for (int k = 0; k < 100; ++k) {
        model.tick("a: " + std::to_string(k % 9), out);
    }
    model.draw(false, out);
    const std::vector<Point>& points = model.items()[model.curve(0)].points;
    ASSERT_EQ(points.size(), 100u);
    for (std::size_t k = 0; k < points.size(); ++k) {
        // Exact equality: read_out_x must reproduce the drawn x bit for bit, and read_out_column
        // must take that x back to its own index.
        EXPECT_EQ(read_out_x(k, 790, 100), points[k].x) << k;
        EXPECT_EQ(read_out_column(points[k].x, 790, 100), k);
    }
}

}  // namespace

// Outside the unnamed namespace, in vantrel beside ReadOutLine, so gtest finds it by
// argument-dependent lookup when a comparison of lines fails.
void PrintTo(const ReadOutLine& line, std::ostream* os) {
    *os << line.colour << " " << line.label << ": " << line.value;
}

namespace {

struct LinesCase {
    const char* name;
    std::vector<std::string> messages;  // one per tick
    std::vector<std::string> scales;    // scale entries' texts, after the ticks
    std::size_t column;
    std::vector<ReadOutLine> lines;
};

void PrintTo(const LinesCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadOutLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(ReadOutLines, GiveEachSeriesLabelAndScaledValueInItsColour) {
    const LinesCase& c = GetParam();
    PlotModel model(790, 400);
    std::ostringstream out;
    // A history of 4 columns; two ticks fill only columns 2 and 3, the newest at 3, so columns 0
    // and 1 still read 0.
    model.set_history("4", out);
    for (const std::string& message : c.messages) {
        model.tick(message, out);
    }
    // One scale text per series, applied after the ticks, so the values read back are the ticked
    // ones times their scale.
    model.rescale(c.scales, out);
    EXPECT_EQ(read_out_lines(shown_history_of(model), c.column), c.lines);
}

// In "scaled", column 2 holds the first tick: a gives 1.5 * -2 = -3 and b gives 2 * 0.5 = 1.
// Values keep four significant digits, 23.456789 as 23.46 and 123456 as 1.235e+05. Labels come
// back exactly as sent, and the first series is #cc6666 in every case.
INSTANTIATE_TEST_SUITE_P(
    Columns, ReadOutLines,
    ::testing::Values(
        LinesCase{"newest",
                  {"a: 1.5\nb: 2", "a: 2.5\nb: -3"},
                  {"1", "1"},
                  3,
                  {{"a", "2.5", "#cc6666"}, {"b", "-3", "#66cccc"}}},
        LinesCase{"oldest_still_zero",
                  {"a: 1.5\nb: 2", "a: 2.5\nb: -3"},
                  {"1", "1"},
                  0,
                  {{"a", "0", "#cc6666"}, {"b", "0", "#66cccc"}}},
        LinesCase{"scaled",
                  {"a: 1.5\nb: 2", "a: 2.5\nb: -3"},
                  {"-2", "0.5"},
                  2,
                  {{"a", "-3", "#cc6666"}, {"b", "1", "#66cccc"}}},
        LinesCase{"four_significant_digits_as_the_grid",
                  {"t: 23.456789\nbig: 123456\nsmall: 0.0000123", "t: 1\nbig: 1\nsmall: 1"},
                  {"1", "1", "1"},
                  2,
                  {{"t", "23.46", "#cc6666"},
                   {"big", "1.235e+05", "#66cc66"},
                   {"small", "1.23e-05", "#6666cc"}}},
        LinesCase{"labels_as_they_came",
                  {"temp sensor (°C): 21.5\na,\"b\": 1"},
                  {"1", "1"},
                  3,
                  {{"temp sensor (°C)", "21.5", "#cc6666"}, {"a,\"b\"", "1", "#66cccc"}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantrel
