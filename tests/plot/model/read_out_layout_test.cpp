/*
 * Checks the read-out box's geometry. read_out_grid splits a number of text lines into rows and
 * columns that fit the canvas height and gives each column its room for text. lay_out_read_out
 * takes that grid with the texts' widths and places the box and each text beside the cursor
 * without leaving the canvas. The grid is computed first and passed on, so every layout test
 * builds one with read_out_grid.
 */
#include "model/read_out_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantrel {
namespace {

struct GridCase {
    const char* name;
    std::size_t lines;
    double canvas_h;
    std::size_t rows;
    std::size_t columns;
};

void PrintTo(const GridCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadOutGridRows : public ::testing::TestWithParam<GridCase> {};

// Lines 15 pixels high: (h - 8) / 15 of them fit in a column.
TEST_P(ReadOutGridRows, UseAsManyColumnsAsTheHeightNeeds) {
    const GridCase& c = GetParam();
    // A 400-pixel canvas holds (400 - 8) / 15 = 26 lines per column, rounded down. 27 lines then
    // need two columns spread to 14 rows, 100 lines four columns of 25, and a canvas lower than
    // one line still gets one row per column.
    const ReadOutGrid grid = read_out_grid(c.lines, 15, 800, c.canvas_h);
    EXPECT_EQ(grid.rows, c.rows);
    EXPECT_EQ(grid.columns, c.columns);
    // The width left after padding on both sides and a gap between each pair of columns, shared
    // evenly among the columns.
    EXPECT_DOUBLE_EQ(grid.max_text_width,
                     (800 - 2 * ReadOutGrid::padding -
                      static_cast<double>(c.columns - 1) * ReadOutGrid::column_gap) /
                         static_cast<double>(c.columns));
}

INSTANTIATE_TEST_SUITE_P(Series, ReadOutGridRows,
                         ::testing::Values(GridCase{"one", 1, 400, 1, 1},
                                           GridCase{"five", 5, 400, 5, 1},
                                           GridCase{"a_full_column", 26, 400, 26, 1},
                                           GridCase{"one_more_than_a_column", 27, 400, 14, 2},
                                           GridCase{"many", 100, 400, 25, 4},
                                           GridCase{"lower_than_a_line", 3, 10, 1, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadOutGrid, NoLinesNoGrid) {
    // Zero lines give zero rows, and laying out that grid with no widths places no text.
    EXPECT_EQ(read_out_grid(0, 15, 800, 400).rows, 0u);
    EXPECT_TRUE(lay_out_read_out(read_out_grid(0, 15, 800, 400), {}, 15, 100, 100, 800, 400)
                    .text_at.empty());
}

struct PlaceCase {
    const char* name;
    double cursor_x;
    double mouse_y;
    double left;
    double top;
};

void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadOutPlace : public ::testing::TestWithParam<PlaceCase> {};

// Two texts 50 and 70 pixels wide, 15 high, on 400 x 300: a box of 78 x 38.
TEST_P(ReadOutPlace, BesideTheCursorAndInsideTheCanvas) {
    const PlaceCase& c = GetParam();
    const ReadOutGrid grid = read_out_grid(2, 15, 400, 300);
    // The box is the widest text plus 4 pixels each side, by two 15-pixel lines plus 4 above and
    // below. It starts 8 pixels right of the cursor unless it would run past 400: at 315, 323 + 78
    // > 400 puts it at 315 - 8 - 78 = 229. It is centred on the pointer's row, 150 - 19 = 131,
    // then pushed inside, to 0 at the top and 300 - 38 = 262 at the bottom.
    const ReadOutLayout layout =
        lay_out_read_out(grid, {50, 70}, 15, c.cursor_x, c.mouse_y, 400, 300);
    EXPECT_EQ(layout.width, 78);
    EXPECT_EQ(layout.height, 38);
    EXPECT_EQ(layout.left, c.left);
    EXPECT_EQ(layout.top, c.top);
    ASSERT_EQ(layout.text_at.size(), 2u);
    EXPECT_EQ(layout.text_at[0], (Point{c.left + 4, c.top + 4}));
    EXPECT_EQ(layout.text_at[1], (Point{c.left + 4, c.top + 19}));
}

INSTANTIATE_TEST_SUITE_P(
    Cursors, ReadOutPlace,
    ::testing::Values(PlaceCase{"right_of_the_cursor", 100, 150, 108, 131},
                      PlaceCase{"left_edge", 0, 150, 8, 131},
                      PlaceCase{"just_fits_right", 314, 150, 322, 131},
                      PlaceCase{"flips_left_near_the_right_edge", 315, 150, 229, 131},
                      PlaceCase{"right_edge", 400, 150, 314, 131}, PlaceCase{"top", 100, 5, 108, 0},
                      PlaceCase{"bottom", 100, 299, 108, 262},
                      PlaceCase{"below_the_canvas", 100, 1000, 108, 262}),
    [](const auto& info) { return std::string(info.param.name); });

// Many series in columns of even height, a text too wide cut to its column's room, and, with
// room on neither side of the cursor, the box over it but inside the canvas.
TEST(ReadOutLayout, ColumnsOfTextsStayInsideTheCanvas) {
    // 45 pixels hold (45 - 8) / 15 = 2 rows, so five lines take three columns of 2, 2 and 1 texts,
    // each with (300 - 8 - 24) / 3 pixels of room.
    const ReadOutGrid grid = read_out_grid(5, 15, 300, 45);
    ASSERT_EQ(grid.rows, 2u);
    ASSERT_EQ(grid.columns, 3u);
    const double first = grid.max_text_width;
    const ReadOutLayout layout =
        lay_out_read_out(grid, {40, 1000, 30, 20, 10}, 15, 150, 30, 300, 45);
    // Each column is as wide as its widest text, with the 1000-pixel text cut to its column's
    // room, so the box is about 161 pixels. That fits neither right nor left of 150, so the box
    // goes against the canvas's right edge.
    EXPECT_DOUBLE_EQ(layout.width, 4 + first + 12 + 30 + 12 + 10 + 4);
    EXPECT_EQ(layout.height, 38);
    EXPECT_DOUBLE_EQ(layout.left, 300 - layout.width);
    // Centred on row 30 the box would reach 30 + 19 = 49, past the canvas's 45, so it rises to 45
    // - 38 = 7 and its rows of text sit at 7 + 4 and 7 + 19.
    EXPECT_EQ(layout.top, 7);
    const double x = layout.left + 4;
    const std::vector<Point> expected = {{x, 11},
                                         {x, 26},
                                         {x + first + 12, 11},
                                         {x + first + 12, 26},
                                         {x + first + 12 + 30 + 12, 11}};
    EXPECT_EQ(layout.text_at, expected);
}

}  // namespace
}  // namespace vantrel
