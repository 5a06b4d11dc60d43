/*
 * Drives PlotModel through ticks, draws, resizes, rescales and format changes, and checks the
 * canvas items it keeps: one curve and one name tag per series, plus a grid of line and label
 * pairs that temp_tags lists. A tick reads one message, prints each series added or removed to the
 * given stream, and appends one sample per series. A draw lays out the curves and builds the grid,
 * while a paused draw returns false and leaves the curves alone. A parameterized table checks
 * message sequences against series order, history tails, colours and printed lines. Fixture tests
 * check geometry on a 790 by 400 canvas, where the range fills rows 20 to 380 and the newest point
 * sits at x 790.
 */
#include "model/plot_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace vantrel {
namespace {

// getline drops each newline and gives no empty entry after a final newline, so output ending in
// "\n" compares cleanly with the expected lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The newest samples of a series, oldest of them first.
std::vector<double> tail_of(const SeriesTable& table, std::size_t series, std::size_t count) {
    // count must not exceed row.size(), or the unsigned start index wraps around. The cases ask
    // for at most three samples of a 100-sample row.
    const HistoryRing& row = table.row(series);
    std::vector<double> out;
    for (std::size_t k = row.size() - count; k < row.size(); ++k) {
        out.push_back(row.at(k));
    }
    return out;
}

// What one series should look like after all ticks: its label at this table index, its newest
// samples oldest first, and the colour its curve and name tag share.
struct SeriesExpectation {
    std::string label;
    std::vector<double> tail;  // its newest samples
    std::string colour;
};

struct SequenceCase {
    const char* name;
    std::vector<std::string> messages;  // one per tick
    std::vector<SeriesExpectation> series;
    // Every line the ticks print, in order.
    std::vector<std::string> printed;
};

void PrintTo(const SequenceCase& c, std::ostream* os) {
    *os << c.name;
}

class PlotModelSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(PlotModelSequence, KeepsOneSeriesPerLabelWithItsItemsAndHistory) {
    const SequenceCase& c = GetParam();
    PlotModel model(790, 400);
    std::ostringstream out;
    for (const std::string& message : c.messages) {
        model.tick(message, out);
    }
    // Checking the printed lines first shows which series were added or removed before the table
    // is inspected.
    EXPECT_EQ(lines_of(out.str()), c.printed);
    const SeriesTable& table = model.table();
    ASSERT_EQ(table.size(), c.series.size());
    for (std::size_t i = 0; i < c.series.size(); ++i) {
        const SeriesExpectation& e = c.series[i];
        EXPECT_EQ(table.labels()[i], e.label);
        // Each row holds 100 samples from its creation, padded with zeros, which is why a new
        // series' tail starts with 0 before its first value.
        EXPECT_EQ(table.row(i).size(), 100u);
        EXPECT_EQ(tail_of(table, i, e.tail.size()), e.tail) << e.label;
        // The curve and the name tag carry the same colour, and the tag's text is the label.
        EXPECT_EQ(model.items()[model.curve(i)].colour, e.colour) << e.label;
        EXPECT_EQ(model.items()[model.name_tag(i)].colour, e.colour) << e.label;
        EXPECT_EQ(model.items()[model.name_tag(i)].text, e.label);
    }
    // Two items per series and nothing else: no grid has been built yet.
    EXPECT_EQ(model.items().stacked().size(), 2 * c.series.size());
}

// Series keep the order of first appearance, whatever the order within a message. A returning
// series goes last with a fresh zero-padded row. Removals print from the highest index down. Lines
// without exactly one colon, or an empty message, neither sample nor remove anything. Colours
// follow the series count at the last addition: the second of two differs from the second of
// three. A removal leaves colours alone, and an addition recolours all, as c's change in the
// returning case shows.
INSTANTIATE_TEST_SUITE_P(
    Messages, PlotModelSequence,
    ::testing::Values(
        SequenceCase{"TwoNewSeries",
                     {"a: 1\nb: 2"},
                     {{"a", {0, 1}, "#cc6666"}, {"b", {0, 2}, "#66cccc"}},
                     {"added new series: a", "added new series: b"}},
        SequenceCase{"ReorderedMessageKeepsSeriesOrder",
                     {"a: 1\nb: 2", "b: 5\na: 7"},
                     {{"a", {0, 1, 7}, "#cc6666"}, {"b", {0, 2, 5}, "#66cccc"}},
                     {"added new series: a", "added new series: b"}},
        SequenceCase{"RemovalKeepsColours",
                     {"a: 1\nb: 2", "b: 5\na: 7", "a: 1"},
                     {{"a", {1, 7, 1}, "#cc6666"}},
                     {"added new series: a", "added new series: b", "removed series: b"}},
        SequenceCase{"RemovedSeriesKeepColoursUntilAnAddition",
                     {"a: 1\nb: 2\nc: 3", "a: 1\nc: 3"},
                     {{"a", {1, 1}, "#cc6666"}, {"c", {3, 3}, "#6666cc"}},
                     {"added new series: a", "added new series: b", "added new series: c",
                      "removed series: b"}},
        SequenceCase{
            "ReturningSeriesGoesLastWithFreshZerosAndAllRecolour",
            {"a: 1\nb: 2\nc: 3", "a: 1\nc: 3", "a: 1\nb: 2\nc: 3"},
            {{"a", {1, 1, 1}, "#cc6666"}, {"c", {3, 3, 3}, "#66cc66"}, {"b", {0, 0, 2}, "#6666cc"}},
            {"added new series: a", "added new series: b", "added new series: c",
             "removed series: b", "added new series: b"}},
        SequenceCase{"RemovalsGoHighestIndexFirst",
                     {"a: 1\nb: 2\nc: 3\nd: 4", "b: 2\nx: 9"},
                     {{"b", {2, 2}, "#cc6666"}, {"x", {0, 9}, "#66cccc"}},
                     {"added new series: a", "added new series: b", "added new series: c",
                      "added new series: d", "removed series: d", "removed series: c",
                      "removed series: a", "added new series: x"}},
        SequenceCase{"MessageWithoutDataLineTakesNoSample",
                     {"a: 1", "", "garbage", "x: 1:2", "a: 2"},
                     {{"a", {0, 1, 2}, "#cc6666"}},
                     {"added new series: a"}},
        SequenceCase{"FiveDemoSeries",
                     {"y0: 1", "y0: 1\ny1: 1\ny2: 1\ny3: 1\ny4: 1"},
                     {{"y0", {1, 1}, "#cc6666"},
                      {"y1", {0, 1}, "#b7cc66"},
                      {"y2", {0, 1}, "#66cc8e"},
                      {"y3", {0, 1}, "#668ecc"},
                      {"y4", {0, 1}, "#b766cc"}},
                     {"added new series: y0", "added new series: y1", "added new series: y2",
                      "added new series: y3", "added new series: y4"}},
        SequenceCase{"LabelsWithSpacesQuotesAndBraces",
                     {"temp sensor: 20\n{'a'}: 1\n\"b\": 2"},
                     {{"temp sensor", {20}, "#cc6666"},
                      {"{'a'}", {1}, "#66cc66"},
                      {"\"b\"", {2}, "#6666cc"}},
                     {"added new series: temp sensor", "added new series: {'a'}",
                      "added new series: \"b\""}}),
    [](const ::testing::TestParamInfo<SequenceCase>& info) {
        return std::string(info.param.name);
    });

// Every fixture test works on one 790-wide, 400-high model and collects its prints in out.
class PlotModelTest : public ::testing::Test {
  protected:
    // Sends the same message times times, one tick each.
    void tick(const std::string& message, int times = 1) {
        for (int i = 0; i < times; ++i) {
            model.tick(message, out);
        }
    }
    // stacked() holds id and item pairs in stacking order; only the item's kind is counted.
    std::size_t count_kind(CanvasItem::Kind kind) const {
        const auto& items = model.items().stacked();
        return static_cast<std::size_t>(
            std::count_if(items.begin(), items.end(),
                          [&](const auto& item) { return item.second.kind == kind; }));
    }

    PlotModel model{790, 400};
    std::ostringstream out;
};

TEST_F(PlotModelTest, EmptyPlotShowsTheGridOfTheInitialRange) {
    // A resize before any tick still builds a grid, here from the initial range, whose ends the
    // labels show as -1e-09 and 1e-09.
    model.on_resize(790, 400, false, out);
    const std::vector<ItemId>& grid = model.temp_tags();
    ASSERT_EQ(grid.size(), 22u);  // eleven values, each a line and a label
    std::vector<std::string> labels;
    // temp_tags lists each grid value's line followed by its label, so the ids are read in pairs.
    for (std::size_t i = 0; i < grid.size(); i += 2) {
        const CanvasItem& line = model.items()[grid[i]];
        const CanvasItem& label = model.items()[grid[i + 1]];
        EXPECT_EQ(line.kind, CanvasItem::Kind::line);
        EXPECT_EQ(label.kind, CanvasItem::Kind::text);
        EXPECT_EQ(label.anchor, CanvasItem::Anchor::west);
        EXPECT_EQ(label.points.front().x, 10);
        // Each label sits at x 10, anchored west, on its line's row truncated to a whole pixel.
        EXPECT_EQ(label.points.front().y, std::trunc(line.points.front().y));
        EXPECT_EQ(line.points.front().x, 0);
        EXPECT_EQ(line.points.back().x, 790);
        // Only the zero line takes the labels' colour; every other line uses a different one.
        EXPECT_EQ(line.colour, label.text == "0" ? "#AAAAAA" : "#454545");
        EXPECT_EQ(label.colour, "#AAAAAA");
        labels.push_back(label.text);
    }
    EXPECT_EQ(labels.front(), "-1e-09");
    EXPECT_EQ(labels.back(), "1e-09");
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "0"), 9);
    // The lowest value lies at row 380 and the highest at row 20. grid[10] is the sixth line,
    // value 0, which lies at row 200, the middle of 400.
    EXPECT_NEAR(model.items()[grid.front()].points.front().y, 380, 1e-6);
    EXPECT_NEAR(model.items()[grid[grid.size() - 2]].points.front().y, 20, 1e-6);
    EXPECT_EQ(model.items()[grid[10]].points.front().y, 200);
    // Building the grid prints nothing.
    EXPECT_TRUE(out.str().empty());
}

TEST_F(PlotModelTest, ResizeLeavesExactlyOneGridAndUsesTheNewSize) {
    tick("a: 5");
    model.draw(false, out);
    const std::size_t grid_items = model.temp_tags().size();
    ASSERT_GT(grid_items, 0u);
    for (const double width : {500.0, 640.0, 300.0}) {
        model.on_resize(width, 250, false, out);
        // Each resize replaces the grid rather than adding another: the count stays the same, and
        // only a's curve and tag exist besides it.
        EXPECT_EQ(model.temp_tags().size(), grid_items);
        EXPECT_EQ(model.items().stacked().size(), grid_items + 2);
        // Both the grid lines and the curve stretch to the new width.
        EXPECT_EQ(model.items()[model.temp_tags().front()].points.back().x, width);
        EXPECT_EQ(model.items()[model.curve(0)].points.back().x, width);
    }
}

TEST_F(PlotModelTest, NewestPointSitsOnTheRightEdgeAndItsTagTenPixelsLeft) {
    tick("a: 1");
    tick("a: 4");
    ASSERT_TRUE(model.draw(false, out));
    const CanvasItem& curve = model.items()[model.curve(0)];
    ASSERT_EQ(curve.points.size(), 100u);
    // 100 samples make 99 gaps across 790 pixels.
    EXPECT_DOUBLE_EQ(curve.points[1].x - curve.points[0].x, 790.0 / 99);
    EXPECT_EQ(curve.points.front().x, 0);
    EXPECT_EQ(curve.points.back().x, 790);
    EXPECT_EQ(curve.points.back().y, 20);  // 4 is the top of the range 0..4
    const CanvasItem& tag = model.items()[model.name_tag(0)];
    EXPECT_EQ(tag.anchor, CanvasItem::Anchor::east);
    // The tag is anchored east, so its text ends 10 pixels left of the edge, on the newest point's
    // row.
    EXPECT_EQ(tag.points.front(), (Point{780, 20}));
}

TEST_F(PlotModelTest, EachLabelFindsOnlyItsOwnItems) {
    const std::vector<std::string> labels = {"a", "a b", "{a}", "'a'", "\"a\"", "}", "a:"};
    // "a:" has two colons on its line, so it is no series; the rest are.
    tick("a: 1\na b: 2\n{a}: 3\n'a': 4\n\"a\": 5\n}: 6\na:: 7");
    model.draw(false, out);
    ASSERT_EQ(model.table().size(), 6u);
    // disp maps a value to its row on a 400-high canvas over the model's current range.
    const auto row_of_value = [&](double v) { return disp(v, model.range(), 400); };
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(model.items()[model.name_tag(i)].text, labels[i]);
        // Series i holds the value i + 1, so each curve's newest row shows that its own label's
        // value reached it and no other.
        EXPECT_DOUBLE_EQ(model.items()[model.curve(i)].points.back().y, row_of_value(i + 1.0));
    }
    const ItemId a_curve = model.curve(0);
    const ItemId a_tag = model.name_tag(0);
    // Only series a is dropped. Its curve and tag must be deleted, while the other series, whose
    // labels also contain a, keep theirs.
    tick("a b: 2\n{a}: 3\n'a': 4\n\"a\": 5\n}: 6");
    ASSERT_EQ(model.table().size(), 5u);
    EXPECT_FALSE(model.items().contains(a_curve));
    EXPECT_FALSE(model.items().contains(a_tag));
    // curve(0) now refers to the former second series, "a b", and its item is still present.
    EXPECT_TRUE(model.items().contains(model.curve(0)));
    EXPECT_EQ(count_kind(CanvasItem::Kind::curve), 5u);
    std::vector<std::string> tags;
    for (const auto& [id, item] : model.items().stacked()) {
        // Name tags are the east-anchored text items; grid labels are anchored west.
        if (item.kind == CanvasItem::Kind::text && item.anchor == CanvasItem::Anchor::east) {
            tags.push_back(item.text);
        }
    }
    // Stacking order gives the tags in label order, without a and without the refused "a:".
    EXPECT_EQ(tags, (std::vector<std::string>(labels.begin() + 1, labels.end() - 1)));
}

TEST_F(PlotModelTest, ItemsStackInTheOrderTheyWereMade) {
    tick("a: 1");
    model.draw(false, out);  // the range moves: a grid is built over a's items
    tick("a: 1\nb: 2");      // b comes after that grid
    const auto& stacked = model.items().stacked();
    const auto position = [&](ItemId id) {
        return std::find_if(stacked.begin(), stacked.end(),
                            [&](const auto& item) { return item.first == id; }) -
               stacked.begin();
    };
    // Position of the grid's first item in the stack, taken by a linear search over the ids.
    const auto first_grid_item = position(model.temp_tags().front());
    EXPECT_LT(position(model.curve(0)), first_grid_item);
    EXPECT_GT(position(model.curve(1)), first_grid_item);
    model.on_resize(790, 400, false, out);
    // A resize rebuilds the grid, so the new grid also stacks after b's tag.
    EXPECT_LT(position(model.name_tag(1)), position(model.temp_tags().front()));
}

TEST_F(PlotModelTest, ConstantSeriesDrawsAFlatLineInTheMiddle) {
    // Magnitudes from 3 up to 2^30 and 1e20 check that a flat series gets a non-empty range around
    // it at any size.
    for (const double value : {3.0, std::ldexp(1.0, 30), 1e20}) {
        PlotModel constant(790, 400);
        // 150 ticks push the zero padding out of the 100-sample history, so only the constant
        // remains to set the range.
        for (int i = 0; i < 150; ++i) {
            constant.tick("c: " + std::to_string(value), out);
            constant.draw(false, out);
        }
        // The range is widened on both sides of the constant; for 3 it is widened by exactly
        // ValueRange::epsilon.
        EXPECT_GT(constant.range().max(), value);
        EXPECT_LT(constant.range().min(), value);
        if (value == 3.0) {
            EXPECT_DOUBLE_EQ(constant.range().max(), 3 + ValueRange::epsilon);
            EXPECT_DOUBLE_EQ(constant.range().min(), 3 - ValueRange::epsilon);
        }
        for (const Point& p : constant.items()[constant.curve(0)].points) {
            EXPECT_NEAR(p.y, 200, 0.5) << value;
        }
        EXPECT_FALSE(constant.temp_tags().empty());
    }
    // Each of the three fresh models prints its own addition to the shared stream.
    EXPECT_EQ(lines_of(out.str()), std::vector<std::string>(3, "added new series: c"));
}

TEST_F(PlotModelTest, TinySignalIsFollowedOntoTheCanvas) {
    for (int i = 0; i < 200; ++i) {
        tick("s: " + std::to_string(2.5e-07 + 2.5e-07 * std::sin(i * 0.3)));
        model.draw(false, out);
    }
    EXPECT_LT(model.range().max(), 1e-06);
    // Every point stays inside rows 20 to 380, the band the range fills.
    for (const Point& p : model.items()[model.curve(0)].points) {
        EXPECT_GE(p.y, 20 - 1e-9);
        EXPECT_LE(p.y, 380 + 1e-9);
    }
}

TEST_F(PlotModelTest, NegativeScaleTurnsTheSeriesUpsideDown) {
    // 100 ticks replace all zero padding, so the history holds only 5.
    tick("a: 5", 100);
    // A scale of -1 multiplies a's samples, so the range moves to around -5.
    model.rescale({"-1"}, out);
    model.draw(false, out);
    EXPECT_DOUBLE_EQ(model.range().max(), -5 + ValueRange::epsilon);
    EXPECT_DOUBLE_EQ(model.range().min(), -5 - ValueRange::epsilon);
    tick("a: 4");
    model.draw(false, out);
    EXPECT_EQ(model.items()[model.curve(0)].points.back().y, 20);  // -4 is now the top
}

// A product beyond the doubles is held at the largest one: the curves still reach the top and
// the bottom of the range, under a grid.
TEST_F(PlotModelTest, OverflowingScaleKeepsAGrid) {
    tick("a: 1e300\nb: -1e300");
    // Both products leave the doubles, one in each direction, so the range becomes exactly lowest
    // to max.
    model.rescale({"1e10", "1e10"}, out);
    out.str("");
    ASSERT_TRUE(model.draw(false, out));
    EXPECT_FALSE(model.temp_tags().empty());
    EXPECT_EQ(model.range().max(), std::numeric_limits<double>::max());
    EXPECT_EQ(model.range().min(), std::numeric_limits<double>::lowest());
    EXPECT_DOUBLE_EQ(model.items()[model.curve(0)].points.back().y, 20);
    EXPECT_DOUBLE_EQ(model.items()[model.curve(1)].points.back().y, 380);
    // Holding a product at the limit prints no message.
    EXPECT_TRUE(out.str().empty()) << out.str();
}

// Finite values near the ends of the doubles are drawn where they are, on a grid labelled with
// their own magnitudes; a scale that large keeps a sine's shape.
TEST_F(PlotModelTest, ValuesNearTheLargestDoublesAreDrawnWhereTheyAre) {
    // 100 ticks replace the zero padding, so the range is exactly the two values.
    tick("a: 1e308\nb: -1e308", 100);
    out.str("");
    ASSERT_TRUE(model.draw(false, out));
    EXPECT_TRUE(out.str().empty()) << out.str();
    EXPECT_EQ(model.range().max(), 1e308);
    EXPECT_EQ(model.range().min(), -1e308);
    std::vector<std::string> grid_labels;
    for (const ItemId id : model.temp_tags()) {
        if (model.items()[id].kind == CanvasItem::Kind::text) {
            grid_labels.push_back(model.items()[id].text);
        }
    }
    // Eleven labels a step of 2e+307 apart cover the whole range.
    EXPECT_EQ(grid_labels,
              (std::vector<std::string>{"-1e+308", "-8e+307", "-6e+307", "-4e+307", "-2e+307", "0",
                                        "2e+307", "4e+307", "6e+307", "8e+307", "1e+308"}));
    EXPECT_DOUBLE_EQ(model.items()[model.curve(0)].points.back().y, 20);
    EXPECT_DOUBLE_EQ(model.items()[model.curve(1)].points.back().y, 380);

    PlotModel sine(790, 400);
    for (int k = 0; k < 100; ++k) {
        sine.tick("s: " + std::to_string(std::sin(k * 0.2)), out);
    }
    sine.rescale({"1e308"}, out);
    sine.draw(false, out);
    const std::vector<Point>& points = sine.items()[sine.curve(0)].points;
    for (int k = 0; k < 100; ++k) {
        // tick received the to_string text, so reading that same text back gives the sample
        // exactly as it was parsed.
        const double value = std::stod(std::to_string(std::sin(k * 0.2)));
        EXPECT_NEAR(points[k].y, disp(value * 1e308, sine.range(), 400), 1e-9) << k;
    }
    EXPECT_GT(sine.range().max(), 0.99e308);
    EXPECT_LT(sine.range().min(), -0.99e308);
}

TEST_F(PlotModelTest, PausedPlotTakesSamplesButDrawsNothing) {
    tick("a: 1");
    model.draw(false, out);
    const std::vector<Point> before = model.items()[model.curve(0)].points;
    tick("a: 9");
    // A paused draw returns false and places nothing.
    EXPECT_FALSE(model.draw(true, out));
    // A paused resize still rebuilds the grid at the new width, but it does not lay out the curves
    // again.
    model.on_resize(600, 300, true, out);
    EXPECT_EQ(model.items()[model.curve(0)].points, before);
    EXPECT_EQ(model.items()[model.temp_tags().front()].points.back().x, 600);
    EXPECT_TRUE(model.draw(false, out));
    // Unpaused, the newest sample 9 is the top of the range 0..9, so on the 300-high canvas it
    // lies at row 20.
    EXPECT_EQ(model.items()[model.curve(0)].points.back().y, 20);
}

// A draw in steps, a few series each, places every item as a draw at once does, one hidden
// series included, and the next step after the last begins a new draw.
TEST(PlotModelDrawSteps, PlaceWhatADrawAtOncePlaces) {
    PlotModel at_once{790, 400};
    PlotModel in_steps{790, 400};
    std::ostringstream out;
    // Both models get identical messages with 100 series, each valued sin(k + s) * s.
    const auto tick_both = [&](int k) {
        std::string message;
        for (int s = 0; s < 100; ++s) {
            message += "s" + std::to_string(s) + ": " + std::to_string(std::sin(k + s) * s) + "\n";
        }
        at_once.tick(message, out);
        in_steps.tick(message, out);
    };
    for (int k = 0; k < 5; ++k)
        tick_both(k);
    // Series 7 is hidden in both models, to check that a step skips it just as a full draw does.
    at_once.set_hidden(at_once.table().series()[7].id, true);
    in_steps.set_hidden(in_steps.table().series()[7].id, true);
    // step carries progress from one call to the next; done marks the call that finished a draw.
    PlotModel::DrawStep step;
    for (int draw = 0; draw < 2; ++draw) {
        ASSERT_TRUE(at_once.draw(false, out));
        int steps = 0;
        do {
            // The lambda passed in returns true on every call, and each call places one step's
            // share of the series.
            ASSERT_TRUE(in_steps.draw(false, out, step, [] { return true; }));
            ++steps;
        } while (!step.done);
        EXPECT_EQ(steps, 7);  // 100 series, 16 a step
        const auto& expected = at_once.items().stacked();
        const auto& placed = in_steps.items().stacked();
        ASSERT_EQ(placed.size(), expected.size());
        for (std::size_t i = 0; i < placed.size(); ++i) {
            EXPECT_EQ(placed[i].second.points, expected[i].second.points) << i;
            EXPECT_EQ(placed[i].second.text, expected[i].second.text) << i;
        }
        // A new sample between the rounds makes the second round a new draw, which checks that a
        // finished step starts over.
        tick_both(9);
    }
    // Paused, a stepped draw returns false, just as a full draw does.
    EXPECT_FALSE(in_steps.draw(true, out, step, [] { return true; }));
}

TEST_F(PlotModelTest, ReturningSeriesShowsItsSavedScaleInSixDigits) {
    tick("a: 1\nb: 2");
    // a's scale is saved at full precision.
    model.rescale({"1.23456789", "1"}, out);
    tick("b: 2");
    tick("b: 2\na: 1");
    ASSERT_EQ(model.table().labels()[1], "a");
    // The table keeps 1.23456789, while the entry shows only six significant digits.
    EXPECT_EQ(model.table().scale(1), 1.23456789);
    EXPECT_EQ(model.scale_text(1), "1.23457");
    out.str("");
    // Giving the shown text back stores the rounded 1.23457, and the saved map prints that value.
    model.rescale({"1", model.scale_text(1)}, out);
    EXPECT_EQ(model.table().scale(1), 1.23457);
    EXPECT_EQ(lines_of(out.str()).back(), "saved scales: {'a': 1.23457, 'b': 1.0}");
}

TEST_F(PlotModelTest, LongHistoryIsReducedPerPixelColumn) {
    // A history of 100000 samples, far more than the 791 pixel columns (x 0 to 790) of this
    // canvas.
    model.set_history("100000", out);
    for (int i = 0; i < 1000; ++i) {
        tick("a: " + std::to_string(i % 13));
    }
    model.draw(false, out);
    // At most four points per pixel column, however long the history is.
    EXPECT_LE(model.items()[model.curve(0)].points.size(), 4u * 791);
    EXPECT_EQ(model.items()[model.curve(0)].points.back().x, 790);
}

}  // namespace
}  // namespace vantrel

namespace vantrel {
namespace {

TEST(PlotModelFormat, TicksReadMessagesAsTheFormatSays) {
    PlotModel model(800, 400);
    std::ostringstream out;
    // In the default format, a line of comma-joined pairs is not a data line, so no series is
    // made.
    model.tick("a:1,b:2", out);
    EXPECT_EQ(model.table().size(), 0u);
    model.set_format(PlotFormat::pairs);
    EXPECT_EQ(model.format(), PlotFormat::pairs);
    model.tick("a:1,b:2", out);
    // In pairs format, commas and spaces both separate pairs, and the order may change while the
    // series keep their first order.
    model.tick("b:5 a:7", out);
    ASSERT_EQ(model.table().labels(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(tail_of(model.table(), 0, 2), (std::vector<double>{1, 7}));
    EXPECT_EQ(tail_of(model.table(), 1, 2), (std::vector<double>{2, 5}));
    model.set_format(PlotFormat::columns);
    model.tick("10 20 30", out);
    // In columns format, each series is named after its 1-based column position.
    EXPECT_EQ(model.table().labels(), (std::vector<std::string>{"1", "2", "3"}));
}

}  // namespace
}  // namespace vantrel
