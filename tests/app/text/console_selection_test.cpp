/*
 * Checks the console's selection helpers: an anchored selection whose range stays ordered, the
 * word and the line around a byte offset, and caret moves by line, page and whole text over a
 * ConsoleText. Table cases carry names that are printed on failure, and their offsets come from
 * markers through at().
 */
#include "text/console_selection.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

using vantrel::CaretMove;
using vantrel::ConsoleSelection;
using vantrel::ConsoleText;

namespace {

using Range = std::pair<std::size_t, std::size_t>;

// Offsets are found in the text by a marker's place, so that each expectation reads as text.
std::size_t at(std::string_view text, std::string_view marker) {
    const std::size_t found = text.find(marker);
    // A missing marker fails the test with the marker printed.
    EXPECT_NE(found, std::string_view::npos) << marker;
    return found;
}

}  // namespace

TEST(ConsoleSelection, KeepsItsAnchorAndOrdersItsRange) {
    ConsoleSelection selection;
    EXPECT_TRUE(selection.empty());
    selection.select(9, 4);
    EXPECT_EQ(selection.range(), Range(4, 9));
    selection.extend_to(2);
    EXPECT_EQ(selection.anchor(), 9u);
    EXPECT_EQ(selection.range(), Range(2, 9));
    // Extending back onto the anchor at 9 leaves nothing between the two ends, hence empty.
    selection.extend_to(9);
    EXPECT_TRUE(selection.empty());
}

TEST(ConsoleSelection, AWordEndsAtSpacesTabsAndNewlines) {
    // Offsets: "temp:" 0 to 4, "23.5" 6 to 9, the degree sign's two bytes 11 and 12, "C" 13, tab
    // 14, "ok" 15 and 16, newlines 17 and 18, "next" 19 to 22.
    const std::string text =
        "temp: 23.5 \xc2\xb0"
        "C\tok\n\nnext";
    struct Case {
        const char* name;
        std::size_t offset;
        std::string_view word;
    };
    // Offset 10, the space after "23.5", still yields that word; offset 18, the second of two
    // newlines, yields an empty one; an offset past the end yields the last word.
    const Case cases[] = {
        {"inside a word", 2, "temp:"},
        {"at a word's start", at(text, "23"), "23.5"},
        {"at a word's end, before the space", at(text, " \xc2\xb0"), "23.5"},
        {"a word with a two-byte character", at(text, "C\t"),
         "\xc2\xb0"
         "C"},
        {"between tab and newline", at(text, "ok"), "ok"},
        {"on an empty line", at(text, "\n\n") + 1, ""},
        {"the last word, at the text's end", text.size(), "next"},
        {"past the end", text.size() + 10, "next"},
    };
    for (const Case& c : cases) {
        const auto [begin, end] = vantrel::word_around(text, c.offset);
        EXPECT_EQ(std::string_view(text).substr(begin, end - begin), c.word) << c.name;
    }
}

TEST(ConsoleSelection, ALineIsTakenWithoutItsNewline) {
    // Offsets: "first" 0 to 4, its newline 5, "second" and its carriage return 6 to 12, newlines
    // 13 and 14, "last" 15 to 18.
    const std::string text = "first\nsecond\r\n\nlast";
    struct Case {
        const char* name;
        std::size_t offset;
        std::string_view line;
    };
    const Case cases[] = {
        {"the first", 0, "first"},
        {"on its newline", at(text, "\nsecond"), "first"},
        {"a board's line keeps its carriage return", at(text, "cond"), "second\r"},
        {"an empty line", at(text, "\n\nlast") + 1, ""},
        {"the open last line", text.size(), "last"},
    };
    for (const Case& c : cases) {
        const auto [begin, end] = vantrel::line_around(text, c.offset);
        EXPECT_EQ(std::string_view(text).substr(begin, end - begin), c.line) << c.name;
    }
}

TEST(ConsoleSelection, TheCaretKeepsItsColumnByLinesAndPages) {
    // One row a line: a page of two rows is two lines.
    ConsoleText text;
    // Offsets: line_1 starts at 7 with two two-byte characters then x, line_2 at 13, line_3 at 16
    // with eleven characters, the open line at 28.
    text.append("abcdef\n\xc2\xb0\xc2\xb0x\nab\nlonger line\n",
                [](std::string_view) { return std::uint64_t{1}; });
    const std::string_view all = text.text();
    const std::size_t line_1 = at(all, "\xc2\xb0");
    const std::size_t line_2 = at(all, "ab\n");
    const std::size_t line_3 = at(all, "longer");
    const std::size_t open_line = all.size();
    struct Case {
        const char* name;
        std::size_t caret;
        CaretMove move;
        std::size_t expected;
    };
    const Case cases[] = {
        {"down, by characters, not bytes", 2, CaretMove::line_down, line_1 + 4},
        {"up from two characters in", line_1 + 4, CaretMove::line_up, 2},
        {"down onto a shorter line: its end", line_1 + 5, CaretMove::line_down, line_2 + 2},
        {"down again: the column it has", line_2 + 2, CaretMove::line_down, line_3 + 2},
        {"up from the first line: the start", 3, CaretMove::line_up, 0},
        {"down from the last line: the end", open_line, CaretMove::line_down, all.size()},
        {"a page down", 1, CaretMove::page_down, line_2 + 1},
        {"a page up", line_3 + 1, CaretMove::page_up, line_1 + 2},
        {"a page up from the top", 1, CaretMove::page_up, 0},
        {"the line's start", line_3 + 4, CaretMove::line_start, line_3},
        {"the line's end", line_3 + 4, CaretMove::line_end, line_3 + 11},
        {"the text's start", line_3 + 4, CaretMove::text_start, 0},
        {"the text's end", 1, CaretMove::text_end, all.size()},
    };
    for (const Case& c : cases) {
        // The last argument, 2, is the page's height in rows, so page moves go two lines; from
        // caret 2, line_1 + 4 is x, two characters but four bytes in, and from line_1 + 5, three
        // characters in, the two-character line_2 clamps to its end.
        EXPECT_EQ(vantrel::moved_caret(text, c.caret, c.move, 2), c.expected) << c.name;
    }
}
