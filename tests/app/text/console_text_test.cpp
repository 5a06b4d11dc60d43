/*
 * Checks ConsoleText, which cuts appended bytes into lines at newlines, keeps an open last line
 * that later appends extend, and keeps each line's row count from a measuring function to map rows
 * and byte offsets back to lines. Small cases fix the basic rules; two larger ones compare every
 * start, row and offset against a plain Reference after appends, relayout and single-line
 * corrections.
 */
#include "text/console_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using vantrel::ConsoleText;

namespace {

// One row per started group of four bytes, as a console four characters wide.
std::uint64_t four_wide(std::string_view line) {
    return (line.size() + 3) / 4;
}

}  // namespace

TEST(ConsoleText, CutsLinesAtNewlinesAndKeepsAnOpenLastLine) {
    ConsoleText text;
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
    // The open line "12345678" becomes "123456789" and is measured again whole, 3 rows.
    text.append("9\n\nabcd\n", four_wide);
    EXPECT_EQ(text.total_rows(), 6u);
    // Rows 6 and 7 lie past the last row and map to the last line, 3.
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
    // 9 bytes give 9 rows, "abcd" 4, and the empty line and the empty open line one each although
    // measured as 0.
    EXPECT_EQ(text.total_rows(), 9u + 1 + 4 + 1);
    EXPECT_EQ(text.line_at_row(9), 1u);
}

namespace {

// The plain model the compact store must agree with: every start and row count in full.
struct Reference {
    // Starts as a new ConsoleText does: one empty open line of one row at offset 0.
    std::vector<std::size_t> starts{0};
    std::vector<std::uint64_t> rows{1};
    std::string text;
};

void expect_same(const ConsoleText& text, const Reference& reference) {
    ASSERT_EQ(text.text(), reference.text);
    ASSERT_EQ(text.line_count(), reference.starts.size());
    std::uint64_t row = 0;
    for (std::size_t i = 0; i < reference.starts.size(); ++i) {
        ASSERT_EQ(text.line_start(i), reference.starts[i]) << "line " << i;
        ASSERT_EQ(text.first_row(i), row) << "line " << i;
        ASSERT_EQ(text.rows(i), reference.rows[i]) << "line " << i;
        ASSERT_EQ(text.line_at_row(row), i) << "line " << i;
        ASSERT_EQ(text.line_at_row(row + reference.rows[i] - 1), i) << "line " << i;
        row += reference.rows[i];
        // Its bytes, the newline that ends it among them.
        const std::size_t last_byte =
            i + 1 < reference.starts.size() ? reference.starts[i + 1] - 1 : reference.text.size();
        for (const std::size_t offset :
             {reference.starts[i], (reference.starts[i] + last_byte) / 2, last_byte}) {
            ASSERT_EQ(text.line_of_offset(offset), i) << "line " << i << ", byte " << offset;
        }
    }
    EXPECT_EQ(text.total_rows(), row);
    // Rows and offsets past the end clamp to the last line.
    EXPECT_EQ(text.line_at_row(row + 5), reference.starts.size() - 1);
    EXPECT_EQ(text.line_of_offset(reference.text.size() + 5), reference.starts.size() - 1);
}

}  // namespace

// Lines in blocks, lines of hundreds of bytes and of tens of kilobytes, and of hundreds of rows.
TEST(ConsoleText, AgreesWithAPlainIndexAcrossBlocksLongLinesAndManyRows) {
    ConsoleText text;
    Reference reference;
    const auto one_row_per_byte = [](std::string_view line) { return std::uint64_t{line.size()}; };
    for (int i = 0; i < 700; ++i) {
        // Every 13th line, the first among them, has over 70,000 bytes and as many rows; the
        // others have up to 299 bytes, and every 5th ends in a two-byte degree sign and "C".
        std::string line(static_cast<std::size_t>(i % 13 == 0 ? 70'000 + i : i % 300),
                         'a' + i % 26);
        if (i % 5 == 0)
            line +=
                "\xc2\xb0"
                "C";
        text.append(line + "\n", one_row_per_byte);
        // The line just closed takes its measured rows; the new open line starts empty with one
        // row.
        reference.rows.back() = std::max<std::uint64_t>(line.size(), 1);
        reference.text += line + "\n";
        reference.starts.push_back(reference.text.size());
        reference.rows.push_back(1);
    }
    expect_same(text, reference);

    text.relayout([](std::string_view line) { return std::uint64_t{line.size() % 7}; });
    for (std::size_t i = 0; i < reference.starts.size(); ++i) {
        const std::size_t end =
            i + 1 < reference.starts.size() ? reference.starts[i + 1] - 1 : reference.text.size();
        // The newline is left out of the length, and 0 is raised to 1: 14 bytes give 1 row, 10
        // bytes give 3.
        reference.rows[i] = std::max<std::uint64_t>((end - reference.starts[i]) % 7, 1);
    }
    expect_same(text, reference);
}

TEST(ConsoleText, ACorrectedLineMovesTheRowsOfEveryLineAfterIt) {
    struct Case {
        const char* name;
        std::size_t line;
        std::uint64_t rows;
    };
    const Case cases[] = {
        {"grows in the first block", 3, 40}, {"shrinks to one row", 3, 1},
        {"past 8 bits", 100, 1000},          {"back below 8 bits", 100, 2},
        {"zero counts as one", 150, 0},      {"the open last line", 200, 9},
    };
    ConsoleText text;
    Reference reference;
    const auto two_rows = [](std::string_view) { return std::uint64_t{2}; };
    for (int i = 0; i < 200; ++i)
        text.append("line\n", two_rows);
    reference.rows.assign(201, 2);
    // The measure returns 2 for any line, the empty open line too.
    reference.rows.back() = 2;  // the open line, measured as it grew
    for (int i = 0; i < 200; ++i) {
        reference.text += "line\n";
        reference.starts.push_back(reference.text.size());
    }
    // Cases apply one after another, each checked against the state the earlier ones left; 1000
    // and then 2 cross 255 both ways.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        text.set_rows(c.line, c.rows);
        reference.rows[c.line] = std::max<std::uint64_t>(c.rows, 1);
        expect_same(text, reference);
    }
}
