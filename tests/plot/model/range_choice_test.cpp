/*
 * Checks RangeChoice, which picks the value range a plot shows. While automatic it hands back the
 * data's range it is given; zoom and pan derive a zoomed range from the range shown; fix sets
 * bounds of its own; release goes back to automatic. The table test replays a list of actions,
 * each applied to the range shown at that moment, and collects each call's boolean result before
 * comparing mode and final bounds. A refused call must leave mode and range as they were. The
 * second test ties zooming to the screen through disp and value_at, which must still put the kept
 * value on its pixel row.
 */
#include "model/range_choice.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace vantrel {
namespace {

// Edge values for the refusal cases: infinity and NaN must be refused, and -largest..largest has a
// width that overflows to infinity.
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double largest = std::numeric_limits<double>::max();

using Mode = RangeChoice::Mode;

// One call on a RangeChoice; a and b carry per-kind arguments, so pan leaves b unused and release
// uses neither.
struct Action {
    enum Kind { zoom, pan, fix, release } kind;
    double a = 0;  // zoom: the value kept; pan: the delta; fix: the minimum
    double b = 0;  // zoom: the factor; fix: the maximum
};

struct ChoiceCase {
    const char* name;
    std::vector<Action> actions;  // taken in turn, each from the range shown
    std::vector<bool> taken;      // what each action gave
    Mode mode;
    double min;  // of the range shown at the end
    double max;
};

// Lets gtest name a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.name;
}

class RangeChoiceActions : public ::testing::TestWithParam<ChoiceCase> {};

// The data's range stands at 0..10 all along: a chosen range must not follow it.
TEST_P(RangeChoiceActions, ShowTheRangeTheUserChose) {
    const ChoiceCase& c = GetParam();
    const ValueRange followed(0, 10);
    RangeChoice choice;
    std::vector<bool> taken;
    for (const Action& action : c.actions) {
        // Read anew before each action, so zoom and pan start from what the previous action left,
        // or from the data's 0..10 while the choice is automatic.
        const ValueRange from = choice.shown(followed);
        switch (action.kind) {
            case Action::zoom:
                taken.push_back(choice.zoom(from, action.a, action.b));
                break;
            case Action::pan:
                taken.push_back(choice.pan(from, action.a));
                break;
            case Action::fix:
                // fix takes its bounds as given and does not look at the range shown.
                taken.push_back(choice.fix(action.a, action.b));
                break;
            case Action::release:
                choice.release();
                // release returns nothing, so true is recorded to keep one result per action.
                taken.push_back(true);
                break;
        }
    }
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(choice.mode(), c.mode);
    // shown is given the data's range each time; in automatic mode it must hand that range back,
    // so every refused case ends at 0..10.
    EXPECT_DOUBLE_EQ(choice.shown(followed).min(), c.min);
    EXPECT_DOUBLE_EQ(choice.shown(followed).max(), c.max);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RangeChoiceActions,
    ::testing::Values(
        ChoiceCase{"AutomaticAtFirst", {}, {}, Mode::automatic, 0, 10},
        ChoiceCase{
            "ZoomInAroundTheMiddle", {{Action::zoom, 5, 0.5}}, {true}, Mode::zoomed, 2.5, 7.5},
        // 0 keeps its place at the bottom: only the top comes down.
        ChoiceCase{"ZoomInAroundTheBottom", {{Action::zoom, 0, 0.8}}, {true}, Mode::zoomed, 0, 8},
        ChoiceCase{
            "ZoomOutAroundAQuarter", {{Action::zoom, 2.5, 2}}, {true}, Mode::zoomed, -2.5, 17.5},
        // A value outside the range may be kept too (the pointer in the pad band).
        ChoiceCase{
            "ZoomAroundAValueAbove", {{Action::zoom, 20, 0.5}}, {true}, Mode::zoomed, 10, 15},
        ChoiceCase{"ZoomTwiceMultiplies",
                   {{Action::zoom, 5, 0.5}, {Action::zoom, 5, 0.5}},
                   {true, true},
                   Mode::zoomed,
                   3.75,
                   6.25},
        ChoiceCase{"PanUp", {{Action::pan, 3}}, {true}, Mode::zoomed, 3, 13},
        ChoiceCase{"PanDown", {{Action::pan, -12.5}}, {true}, Mode::zoomed, -12.5, -2.5},
        ChoiceCase{"ZoomThenPan",
                   {{Action::zoom, 5, 0.5}, {Action::pan, -1}},
                   {true, true},
                   Mode::zoomed,
                   1.5,
                   6.5},
        ChoiceCase{"Fix", {{Action::fix, -1, 1}}, {true}, Mode::fixed, -1, 1},
        ChoiceCase{"ZoomOnAFixedRangeIsAZoom",
                   {{Action::fix, -1, 1}, {Action::zoom, 0, 0.5}},
                   {true, true},
                   Mode::zoomed,
                   -0.5,
                   0.5},
        ChoiceCase{"FixAfterZoom",
                   {{Action::zoom, 5, 0.5}, {Action::fix, 100, 200}},
                   {true, true},
                   Mode::fixed,
                   100,
                   200},
        ChoiceCase{"ReleaseGivesTheDatasRange",
                   {{Action::zoom, 5, 0.5}, {Action::release}},
                   {true, true},
                   Mode::automatic,
                   0,
                   10},
        // Refused: the range shown stays as it was.
        ChoiceCase{"FixInverted", {{Action::fix, 1, -1}}, {false}, Mode::automatic, 0, 10},
        ChoiceCase{"FixEmpty", {{Action::fix, 2, 2}}, {false}, Mode::automatic, 0, 10},
        ChoiceCase{"FixNotANumber", {{Action::fix, nan, 1}}, {false}, Mode::automatic, 0, 10},
        ChoiceCase{"FixInfinite", {{Action::fix, 0, inf}}, {false}, Mode::automatic, 0, 10},
        ChoiceCase{"FixWiderThanTheDoubles",
                   {{Action::fix, -largest, largest}},
                   {false},
                   Mode::automatic,
                   0,
                   10},
        ChoiceCase{
            "FixNarrowerThanEpsilon", {{Action::fix, 0, 5e-10}}, {false}, Mode::automatic, 0, 10},
        ChoiceCase{"FixAtEpsilon", {{Action::fix, 0, 1e-09}}, {true}, Mode::fixed, 0, 1e-09},
        // At a million, a millionth of a millionth of its size is the least width.
        ChoiceCase{"FixTooNarrowForItsSize",
                   {{Action::fix, 1e6, 1e6 + 5e-7}},
                   {false},
                   Mode::automatic,
                   0,
                   10},
        ChoiceCase{"FixNarrowButWideEnoughForItsSize",
                   {{Action::fix, 1e6, 1e6 + 2e-6}},
                   {true},
                   Mode::fixed,
                   1e6,
                   1e6 + 2e-6},
        ChoiceCase{"ZoomInPastTheNarrowestKeepsTheLastRange",
                   {{Action::fix, 0, 2e-09}, {Action::zoom, 1e-09, 0.25}},
                   {true, false},
                   Mode::fixed,
                   0,
                   2e-09},
        ChoiceCase{"ZoomOutPastTheDoublesKeepsTheRange",
                   {{Action::fix, -1e308, 5e307}, {Action::zoom, 0, 2}},
                   {true, false},
                   Mode::fixed,
                   -1e308,
                   5e307},
        ChoiceCase{"ZoomOutUntilTheDoublesEnd",
                   {{Action::fix, 0, 1e307}, {Action::zoom, 0, 100}},
                   {true, false},
                   Mode::fixed,
                   0,
                   1e307},
        ChoiceCase{"ZoomByNoFactor", {{Action::zoom, 5, 0}}, {false}, Mode::automatic, 0, 10},
        ChoiceCase{
            "ZoomByANegativeFactor", {{Action::zoom, 5, -1}}, {false}, Mode::automatic, 0, 10},
        ChoiceCase{
            "ZoomAroundNotANumber", {{Action::zoom, nan, 0.5}}, {false}, Mode::automatic, 0, 10},
        ChoiceCase{"PanByInfinity", {{Action::pan, inf}}, {false}, Mode::automatic, 0, 10},
        ChoiceCase{"PanPastTheDoubles",
                   {{Action::fix, 1e308, 1.5e308}, {Action::pan, 1e308}},
                   {true, false},
                   Mode::fixed,
                   1e308,
                   1.5e308}),
    [](const auto& info) { return std::string(info.param.name); });

// Zooming keeps the value on its pixel row, wherever the pointer is; the row is computed here
// from the plot area's bands, not from disp.
TEST(RangeChoiceZoom, KeepsTheValueUnderThePointerOnItsRow) {
    // A 400-pixel canvas with 20-pixel bands above and below, so the range spans rows 20 to 380,
    // 360 rows in all.
    const double h = 400;
    const ValueRange followed(-3, 17);
    for (const double row : {20.0, 110.0, 200.0, 333.0, 380.0}) {
        for (const double factor : {0.8, 1.25, 0.1}) {
            RangeChoice choice;
            // Row 200, for one, is half way down, so its value is 17 - 0.5 * 20 = 7 in the data's
            // -3..17; rows 20 and 380 give the range's top and bottom.
            const double share = (row - 20) / (h - 40);  // 0 at the top of the range
            const double value = 17 - share * 20;
            // A fresh choice each round, so every zoom starts from the automatic range -3..17.
            ASSERT_TRUE(choice.zoom(followed, value, factor));
            const ValueRange& zoomed = choice.shown(followed);
            // disp must put the value back on its row, the width must be scaled by the factor, and
            // value_at must undo disp, each to within rounding.
            EXPECT_NEAR(disp(value, zoomed, h), row, 1e-9) << row << " x" << factor;
            EXPECT_NEAR(zoomed.max() - zoomed.min(), 20 * factor, 1e-12);
            EXPECT_NEAR(value_at(row, zoomed, h), value, 1e-12);
        }
    }
}

}  // namespace
}  // namespace vantrel
