/*
 * Checks the row estimates for wrapped lines: rows count code points rather than bytes, lines
 * split into pieces that start on character boundaries, code point and byte offsets convert both
 * ways, and a top row is corrected when a line's row count changes so that the screen stays in
 * place.
 */
#include "text/row_estimate.h"

#include <gtest/gtest.h>

#include <string>

using vantrel::byte_of_code_point;
using vantrel::code_points_before;
using vantrel::estimated_rows;
using vantrel::piece_starts;
using vantrel::top_after_correction;

TEST(RowEstimate, CountsCodePointsNotBytes) {
    struct Case {
        const char* name;
        std::string line;
        std::uint64_t columns;
        std::uint64_t rows;
    };
    // The degree sign takes two bytes, so the first line is 13 code points in 14 bytes and fills
    // 13 columns exactly. Thirty x's and two three-byte characters are 32 code points in 36 bytes,
    // which is two rows of 16. Zero columns count as one, so "abc" takes 3 rows.
    const Case cases[] = {
        {"empty takes a row", "", 10, 1},
        {"exactly one row",
         "temp: 23.5 \xc2\xb0"
         "C",
         13, 1},  // 13 code points, 14 bytes
        {"one past a row",
         "temp: 23.5 \xc2\xb0"
         "C!",
         13, 2},
        {"three-byte characters", std::string(30, 'x') + "\xe2\x82\xac\xe2\x82\xac", 16, 2},
        {"four-byte character", "\xf0\x9f\x98\x80", 1, 1},
        {"no columns counts as one", "abc", 0, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(estimated_rows(c.line, c.columns), c.rows) << c.name;
    }
}

TEST(RowEstimate, PiecesStartOnCharacterBoundaries) {
    // "a°b°c°": pieces of two code points start at bytes 0, 3, 6.
    const std::string line =
        "a\xc2\xb0"
        "b\xc2\xb0"
        "c\xc2\xb0";
    EXPECT_EQ(piece_starts(line, 2), (std::vector<std::size_t>{0, 3, 6}));
    EXPECT_EQ(piece_starts(line, 6), (std::vector<std::size_t>{0}));
    // Five code points, a°b°c, take 7 bytes, so the second piece starts at byte 7.
    EXPECT_EQ(piece_starts(line, 5), (std::vector<std::size_t>{0, 7}));
    EXPECT_EQ(piece_starts("", 4), (std::vector<std::size_t>{0}));
}

TEST(RowEstimate, CodePointsAndBytesConvertBothWays) {
    // "t°C\r": code points start at bytes 0, 1, 3 and 4; the line is 5 bytes.
    const std::string line =
        "t\xc2\xb0"
        "C\r";
    // Index 4 is the line's end and index 5 lies past it; both give byte 5.
    const std::size_t starts[] = {0, 1, 3, 4, 5, 5};
    for (std::size_t k = 0; k < std::size(starts); ++k) {
        EXPECT_EQ(byte_of_code_point(line, k), starts[k]) << k;
    }
    // Byte 2 lies inside the two-byte degree sign, and that sign is already counted there.
    const std::size_t before[] = {0, 1, 2, 2, 3, 4, 4};  // at bytes 0..5, and past the end
    for (std::size_t offset = 0; offset < std::size(before); ++offset) {
        EXPECT_EQ(code_points_before(line, offset), before[offset]) << offset;
    }
}

TEST(RowEstimate, ACorrectionKeepsTheScreenInPlace) {
    struct Case {
        const char* name;
        std::uint64_t top, first, old_rows, new_rows, expected;
    };
    // With top 10, a line from row 4 that grows by 3 rows moves the top to 13. A line from row 8
    // that is cut by the top keeps the top at the same distance from its last row: 3 to 6 rows
    // gives 13, and 5 to 3 gives 8. The top never goes above the line's first row, which is 9 in
    // the last case.
    const Case cases[] = {
        {"below the top: nothing moves", 10, 12, 1, 3, 10},
        {"starts at the top: its start stays in view", 10, 10, 1, 3, 10},
        {"above the top, grown: the top follows", 10, 4, 2, 5, 13},
        {"above the top, shrunk", 10, 4, 6, 1, 5},
        {"cut by the top, grown: its end stays", 10, 8, 3, 6, 13},
        {"cut by the top, shrunk: its end stays", 10, 8, 5, 3, 8},
        {"cut by the top, shrunk below its start", 10, 9, 5, 1, 9},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(top_after_correction(c.top, c.first, c.old_rows, c.new_rows), c.expected)
            << c.name;
    }
}

// Counted a word at a time: every length and mix of character widths must agree with a count
// of character by character.
TEST(RowEstimate, WordAtATimeAgreesWithCharacterByCharacter) {
    const char* const characters[] = {"a", "\xc2\xb0", "\xe2\x82\xac", "\xf0\x9f\x98\x80", " "};
    std::string line;
    std::vector<std::size_t> starts_of_characters;
    // Each prefix of 1 to 300 characters is checked with pieces of 1, 4, 7 and so on up to 19 code
    // points.
    for (int n = 0; n < 300; ++n) {
        starts_of_characters.push_back(line.size());
        line += characters[(n * 7 + n / 5) % 5];
        const std::uint64_t count = starts_of_characters.size();
        for (std::size_t size = 1; size <= 19; size += 3) {
            std::vector<std::size_t> expected;
            for (std::size_t k = 0; k < count; k += size)
                expected.push_back(starts_of_characters[k]);
            ASSERT_EQ(piece_starts(line, size), expected) << n << " characters, pieces of " << size;
            ASSERT_EQ(estimated_rows(line, size), (count + size - 1) / size) << n;
        }
    }
}
