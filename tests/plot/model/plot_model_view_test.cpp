// The user's view of the plot model: a range zoomed, panned or fixed, and series hidden.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "model/plot_model.h"
#include "model/read_out.h"

namespace vantrel {
namespace {

using Mode = RangeChoice::Mode;

// Row of `value` on a plot area 400 high over lo..hi: the range fills rows 20 to 380.
double row_of(double value, double lo, double hi) {
    // On -10..10, the value 0 gives 20 + 360 * 10 / 20 = 200.
    return 20 + 360 * (hi - value) / (hi - lo);
}

class PlotModelView : public ::testing::Test {
  protected:
    // `a` swings between -10 and 10, so that the range follows to exactly -10..10.
    void SetUp() override {
        // 100 alternating ticks replace all zero padding, so a alone sets the range to exactly
        // -10..10, with b's 1 inside it.
        for (int k = 0; k < 100; ++k) {
            model.tick(k % 2 == 0 ? "a: -10\nb: 1" : "a: 10\nb: 1", out);
        }
        ASSERT_TRUE(model.draw(false, out));
        ASSERT_EQ(model.range().min(), -10);
        ASSERT_EQ(model.range().max(), 10);
        // Output from setup is cleared, so each test sees only its own prints.
        out.str("");
    }

    // Grid label text -> the row of its line.
    std::map<std::string, double> grid_labels() const {
        std::map<std::string, double> labels;
        const std::vector<ItemId>& grid = model.temp_tags();
        // Grid ids come as line then label; the bound stops before a trailing unpaired id.
        for (std::size_t i = 0; i + 1 < grid.size(); i += 2) {
            // The map is keyed by text, so two equal labels would collapse into one entry.
            labels[model.items()[grid[i + 1]].text] = model.items()[grid[i]].points.front().y;
        }
        return labels;
    }

    void tick_and_draw(const std::string& message, int times) {
        for (int k = 0; k < times; ++k) {
            model.tick(message, out);
            model.draw(false, out);
        }
    }

    PlotModel model{790, 400};
    std::ostringstream out;
};

TEST_F(PlotModelView, ZoomKeepsThePointersValueAndRebuildsTheGrid) {
    // Row 200 is the middle: 0.
    ASSERT_TRUE(model.zoom(200, 0.5));
    // zoom only changes the range; show_view_change lays out the curves and grid again, here
    // unpaused with no held history.
    model.show_view_change(false, nullptr, out);
    EXPECT_EQ(model.range_mode(), Mode::zoomed);
    EXPECT_DOUBLE_EQ(model.range().min(), -5);
    EXPECT_DOUBLE_EQ(model.range().max(), 5);
    const std::map<std::string, double> labels = grid_labels();
    ASSERT_EQ(labels.size(), 11u);  // -5 .. 5 in steps of 1
    for (int v = -5; v <= 5; ++v) {
        ASSERT_TRUE(labels.count(std::to_string(v))) << v;
        EXPECT_NEAR(labels.at(std::to_string(v)), row_of(v, -5, 5), 1e-9) << v;
    }
    // b's flat line at 1 sits where 1 now is.
    for (const Point& p : model.items()[model.curve(1)].points) {
        // After the zoom, b's flat line at 1 sits at 1's new row.
        EXPECT_NEAR(p.y, row_of(1, -5, 5), 1e-9);
    }
    EXPECT_TRUE(out.str().empty());
}

TEST_F(PlotModelView, ZoomAtAnotherRowKeepsThatRowsValue) {
    // Row 110 is 5 on -10..10.
    ASSERT_TRUE(model.zoom(110, 0.8));
    EXPECT_DOUBLE_EQ(model.range().min(), 5 - 15 * 0.8);
    EXPECT_DOUBLE_EQ(model.range().max(), 5 + 5 * 0.8);
}

TEST_F(PlotModelView, PanMovesTheValuesWithThePointer) {
    // 36 rows of 360 are a tenth of the 20 wide range: the values under the pointer go down.
    ASSERT_TRUE(model.pan(36));
    EXPECT_DOUBLE_EQ(model.range().min(), -8);
    EXPECT_DOUBLE_EQ(model.range().max(), 12);
    // -72 rows move the range down by 4 from -8..12.
    ASSERT_TRUE(model.pan(-72));
    EXPECT_DOUBLE_EQ(model.range().min(), -12);
    EXPECT_DOUBLE_EQ(model.range().max(), 8);
    // A panned range counts as zoomed.
    EXPECT_EQ(model.range_mode(), Mode::zoomed);
}

TEST_F(PlotModelView, ChosenRangeDoesNotFollowTheDataUntilGivenBack) {
    ASSERT_TRUE(model.zoom(200, 0.5));
    model.show_view_change(false, nullptr, out);
    // 100 ticks at 100 would pull a following range upward, but the zoomed range stays where it
    // is.
    tick_and_draw("a: 100\nb: 1", 100);
    EXPECT_DOUBLE_EQ(model.range().min(), -5);
    EXPECT_DOUBLE_EQ(model.range().max(), 5);
    EXPECT_EQ(grid_labels().count("5"), 1u);
    // a's newest point lies far above the canvas, where 100 is.
    EXPECT_NEAR(model.items()[model.curve(0)].points.back().y, row_of(100, -5, 5), 1e-9);

    // auto_range hands the range back, and it follows the data again. The history now holds only
    // a's 100 and b's 1, hence 1..100.
    model.auto_range();
    model.show_view_change(false, nullptr, out);
    EXPECT_EQ(model.range_mode(), Mode::automatic);
    EXPECT_DOUBLE_EQ(model.range().min(), 1);
    EXPECT_DOUBLE_EQ(model.range().max(), 100);
    EXPECT_EQ(grid_labels().count("100"), 1u);
    EXPECT_EQ(grid_labels().count("5"), 0u);
}

// taken says whether fix_range accepts the texts; printed is its exact output, which stays empty
// when the range is taken.
struct FixCase {
    const char* name;
    std::string min_text;
    std::string max_text;
    bool taken;
    double min;  // the range shown afterwards
    double max;
    std::string printed;
};

void PrintTo(const FixCase& c, std::ostream* os) {
    *os << c.name;
}

class PlotModelFix : public PlotModelView, public ::testing::WithParamInterface<FixCase> {};

TEST_P(PlotModelFix, HoldsTwoBoundsOrSaysWhyNot) {
    const FixCase& c = GetParam();
    out.str("");
    // A refused entry leaves the automatic range of -10..10 as it was.
    EXPECT_EQ(model.fix_range(c.min_text, c.max_text, out), c.taken);
    EXPECT_EQ(model.range_mode(), c.taken ? Mode::fixed : Mode::automatic);
    EXPECT_DOUBLE_EQ(model.range().min(), c.min);
    EXPECT_DOUBLE_EQ(model.range().max(), c.max);
    EXPECT_EQ(out.str(), c.printed);
}

// Bounds are trimmed of spaces and tabs. The maximum must lie above the minimum by a gap that
// depends on the bounds' size: 1e-09 for 5 and 1, 1e-06 near 1e6. Refusal messages show whole
// bounds with a trailing .0.
INSTANTIATE_TEST_SUITE_P(
    Entries, PlotModelFix,
    ::testing::Values(
        FixCase{"Bounds", "0", "50", true, 0, 50, ""},
        FixCase{"SpacesAround", " -1.5 ", "\t2e1", true, -1.5, 20, ""},
        FixCase{"MinimumNoNumber", "low", "5", false, -10, 10,
                "could not read the range's minimum from 'low'\n"},
        FixCase{"MaximumEmpty", "0", "", false, -10, 10,
                "could not read the range's maximum from ''\n"},
        // The point is the only decimal mark, whatever the locale.
        FixCase{"DecimalComma", "0", "1,5", false, -10, 10,
                "could not read the range's maximum from '1,5'\n"},
        FixCase{"Inverted", "5", "1", false, -10, 10,
                "range 5.0 to 1.0 refused: the maximum must lie at least 1e-09 above the "
                "minimum\n"},
        FixCase{"TooNarrowForItsSize", "1000000", "1000000.0000001", false, -10, 10,
                "range 1000000.0 to 1000000.0000001 refused: the maximum must lie at least 1e-06 "
                "above the minimum\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlotModelView, FixedRangeGivesItsOwnGrid) {
    ASSERT_TRUE(model.fix_range("0", "3", out));
    model.show_view_change(false, nullptr, out);
    const std::map<std::string, double> labels = grid_labels();
    // 0 to 3 in steps of 0.5.
    const std::vector<std::string> expected = {"0", "0.5", "1", "1.5", "2", "2.5", "3"};
    ASSERT_EQ(labels.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        ASSERT_TRUE(labels.count(expected[k])) << expected[k];
        // The k-th expected label is 0.5 * k, and its line lies on that value's row.
        EXPECT_NEAR(labels.at(expected[k]), row_of(0.5 * static_cast<double>(k), 0, 3), 1e-9);
    }
}

TEST_F(PlotModelView, ResizeKeepsTheChosenRange) {
    ASSERT_TRUE(model.fix_range("0", "3", out));
    // The range survives a resize; only the rows it maps to change.
    model.on_resize(500, 220, false, out);
    EXPECT_EQ(model.range().min(), 0);
    EXPECT_EQ(model.range().max(), 3);
    // On 220 rows the range fills rows 20 to 200.
    EXPECT_NEAR(grid_labels().at("3"), 20, 1e-9);
    EXPECT_NEAR(grid_labels().at("0"), 200, 1e-9);
}

TEST_F(PlotModelView, HiddenSeriesIsNotDrawnAndLeftOutOfTheRange) {
    const SeriesId a = model.table().series()[0].id;
    // set_hidden returns true only when the state changes, so a second hide returns false.
    ASSERT_TRUE(model.set_hidden(a, true));
    EXPECT_FALSE(model.set_hidden(a, true));
    model.show_view_change(false, nullptr, out);
    // A hidden series keeps its items, but they have no points.
    EXPECT_TRUE(model.items()[model.curve(0)].points.empty());
    EXPECT_TRUE(model.items()[model.name_tag(0)].points.empty());
    // Only b, at 1, is followed.
    EXPECT_DOUBLE_EQ(model.range().min(), 1 - ValueRange::epsilon);
    EXPECT_DOUBLE_EQ(model.range().max(), 1 + ValueRange::epsilon);
    // It keeps taking samples.
    tick_and_draw("a: 7\nb: 1", 3);
    // The hidden series still records its newest sample.
    EXPECT_EQ(model.table().row(0).newest(), 7);
    EXPECT_TRUE(model.items()[model.curve(0)].points.empty());

    ASSERT_TRUE(model.set_hidden(a, false));
    model.show_view_change(false, nullptr, out);
    // Shown again, a's curve is laid out at once with all 100 samples, and it keeps its colour.
    ASSERT_EQ(model.items()[model.curve(0)].points.size(), 100u);
    EXPECT_EQ(model.table().series()[0].label, "a");
    EXPECT_EQ(model.items()[model.curve(0)].colour, "#cc6666");
    EXPECT_DOUBLE_EQ(model.range().min(), -10);
    EXPECT_DOUBLE_EQ(model.range().max(), 10);
}

TEST_F(PlotModelView, EveryHiddenSeriesLeavesTheRangeAsItWas) {
    for (const Series& series : model.table().series()) {
        model.set_hidden(series.id, true);
    }
    // With no series shown, the range has no data to follow and stays at -10..10, and nothing is
    // printed.
    tick_and_draw("a: 50\nb: 60", 100);
    EXPECT_EQ(model.range().min(), -10);
    EXPECT_EQ(model.range().max(), 10);
    EXPECT_TRUE(out.str().empty());
}

TEST_F(PlotModelView, ReadOutAndShownHistoryKnowWhatIsHidden) {
    model.set_hidden(model.table().series()[1].id, true);
    // shown_history_of captures what the model shows, including which series are hidden.
    const ShownHistory shown = shown_history_of(model);
    EXPECT_FALSE(shown.is_hidden(0));
    EXPECT_TRUE(shown.is_hidden(1));
    // Index 99 is the newest sample, where a read 10 because k = 99 is odd; hidden b has no line.
    EXPECT_EQ(read_out_lines(shown, 99), (std::vector<ReadOutLine>{{"a", "10", "#cc6666"}}));
}

// Paused, the curves are laid out again from what they showed when drawing stopped, not from
// the samples taken since.
TEST_F(PlotModelView, PausedZoomRedrawsTheHeldSamples) {
    // held is taken before the paused ticks, so it still has a's -10/10 alternation.
    const ShownHistory held = shown_history_of(model);
    for (int k = 0; k < 100; ++k) {
        model.tick("a: 3\nb: 4", out);
        // Paused draws leave the curves as drawn, while the table gains a's 3 and b's 4.
        model.draw(true, out);
    }
    ASSERT_TRUE(model.fix_range("-20", "20", out));
    // Passing held lays the curves out from it rather than from the table.
    model.show_view_change(true, &held, out);
    const std::vector<Point>& a = model.items()[model.curve(0)].points;
    ASSERT_EQ(a.size(), 100u);
    // The last two held samples of a are -10 and then 10, since k = 98 is even.
    EXPECT_NEAR(a[98].y, row_of(-10, -20, 20), 1e-9);
    EXPECT_NEAR(a[99].y, row_of(10, -20, 20), 1e-9);
    // b's tag follows its held value 1, not the 4 taken since.
    EXPECT_NEAR(model.items()[model.name_tag(1)].points.front().y, row_of(1, -20, 20), 1e-9);

    model.set_hidden(model.table().series()[0].id, true);
    model.show_view_change(true, &held, out);
    EXPECT_TRUE(model.items()[model.curve(0)].points.empty());
    EXPECT_EQ(model.items()[model.curve(1)].points.size(), 100u);
}

// A series made while paused has nothing held: it stays unplaced.
TEST_F(PlotModelView, PausedRedrawLeavesNewSeriesUnplaced) {
    const ShownHistory held = shown_history_of(model);
    model.tick("a: 3\nc: 4", out);
    ASSERT_EQ(model.table().labels(), (std::vector<std::string>{"a", "c"}));
    // c has no entry in held, so it gets no points.
    model.show_view_change(true, &held, out);
    EXPECT_EQ(model.items()[model.curve(0)].points.size(), 100u);
    EXPECT_TRUE(model.items()[model.curve(1)].points.empty());
}

}  // namespace
}  // namespace vantrel
