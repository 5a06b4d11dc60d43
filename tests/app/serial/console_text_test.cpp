/*
 * Tests ConsoleText, which splits appended text into lines at newlines, keeps the last line open
 * for later appends, and counts the screen rows each line takes using the measuring function given
 * to append or relayout. The row counts let a row be mapped back to its line and a line to its
 * first row, and relayout measures every line again with a new function.
 */
#include "console_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

using vantrel::ConsoleText;

namespace {

// One row per started group of four bytes, as a console four characters wide.
std::uint64_t four_wide(std::string_view line) {
    // For example, nine bytes give (9 + 3) / 4 = 3 rows and four give 1; an empty line measures 0
    // here, yet the tests expect ConsoleText to give it one row.
    return (line.size() + 3) / 4;
}

}  // namespace

TEST(ConsoleText, CutsLinesAtNewlinesAndKeepsAnOpenLastLine) {
    ConsoleText text;
    // Even empty text has one line, the open one.
    EXPECT_EQ(text.line_count(), 1u);
    text.append("ab\n\ncd", four_wide);
    text.append("ef\n", four_wide);  // the open line grows
    ASSERT_EQ(text.line_count(), 4u);
    EXPECT_EQ(text.line(0), "ab");
    EXPECT_EQ(text.line(1), "");
    EXPECT_EQ(text.line(2), "cdef");
    EXPECT_EQ(text.line(3), "");
    EXPECT_EQ(text.line_start(2), 4u);
    EXPECT_EQ(text.text(), "ab\n\ncdef\n");
}

TEST(ConsoleText, FindsTheLineOfEachRow) {
    ConsoleText text;
    // Rows: "123456789" 3 (0-2), "" 1 (3), "abcd" 1 (4), open line 1 (5).
    text.append("12345678", four_wide);
    text.append("9\n\nabcd\n", four_wide);
    EXPECT_EQ(text.total_rows(), 6u);
    // Rows 6 and 7 lie past total_rows() of 6 and still map to the last line, 3.
    const std::size_t line_of_row[] = {0, 0, 0, 1, 2, 3, 3, 3};
    for (std::uint64_t row = 0; row < std::size(line_of_row); ++row) {
        EXPECT_EQ(text.line_at_row(row), line_of_row[row]) << "row " << row;
    }
    EXPECT_EQ(text.first_row(2), 4u);
    EXPECT_EQ(text.rows(0), 3u);
}

TEST(ConsoleText, RelayoutMeasuresEveryLineAgainAndAnEmptyLineTakesARow) {
    ConsoleText text;
    text.append("123456789\n\nabcd\n", four_wide);
    text.relayout([](std::string_view line) { return std::uint64_t{line.size()}; });
    EXPECT_EQ(text.total_rows(), 9u + 1 + 4 + 1);
    EXPECT_EQ(text.line_at_row(9), 1u);
}
