/*
 * Finds the word or line around a byte offset, and moves a caret through a ConsoleText by lines,
 * pages, line ends or text ends. moved_caret uses the text's line and row index to step between
 * lines. It carries the caret's column in code points, so a multibyte character counts once.
 */
#include "text/console_selection.h"

#include <algorithm>

#include "text/row_estimate.h"

namespace vantrel {

std::pair<std::size_t, std::size_t> word_around(std::string_view text, std::size_t offset) {
    // Only space, tab and newline end a word; any other byte belongs to it, including punctuation
    // and UTF-8 bytes. In "ab cd", offset 2 gives {0, 2}. An offset between two gaps gives an
    // empty range.
    const auto is_gap = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
    offset = std::min(offset, text.size());
    std::size_t begin = offset;
    std::size_t end = offset;
    while (begin > 0 && !is_gap(text[begin - 1]))
        --begin;
    while (end < text.size() && !is_gap(text[end]))
        ++end;
    return {begin, end};
}

std::pair<std::size_t, std::size_t> line_around(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    // The search starts at offset - 1, so a newline at `offset` belongs to the line it ends.
    // Offset 0 is handled on its own because offset - 1 would wrap. For "ab\ncd", offset 3 gives
    // {3, 5} and offset 2 gives {0, 2}.
    const std::size_t newline = offset == 0 ? std::string_view::npos : text.rfind('\n', offset - 1);
    const std::size_t begin = newline == std::string_view::npos ? 0 : newline + 1;
    const std::size_t end = text.find('\n', begin);
    return {begin, end == std::string_view::npos ? text.size() : end};
}

std::size_t moved_caret(const ConsoleText& text, std::size_t caret, CaretMove move,
                        std::uint64_t page_rows) {
    const std::size_t size = text.text().size();
    caret = std::min(caret, size);
    const std::size_t line = text.line_of_offset(caret);
    const std::size_t line_start = text.line_start(line);
    switch (move) {
        case CaretMove::text_start:
            return 0;
        case CaretMove::text_end:
            return size;
        case CaretMove::line_start:
            return line_start;
        case CaretMove::line_end:
            return line_start + text.line(line).size();
        case CaretMove::line_up:
        case CaretMove::line_down:
        case CaretMove::page_up:
        case CaretMove::page_down:
            break;
    }
    // A page_rows of 0 counts as one row.
    const std::uint64_t page = std::max<std::uint64_t>(page_rows, 1);
    const std::uint64_t row = text.first_row(line);
    const std::size_t last = text.line_count() - 1;
    std::size_t target = line;
    if (move == CaretMove::line_up) target = line == 0 ? line : line - 1;
    if (move == CaretMove::line_down) target = std::min(line + 1, last);
    // Pages are measured in screen rows from the first row of the caret's line, so a wrapped line
    // counts as several rows.
    if (move == CaretMove::page_up) target = text.line_at_row(row > page ? row - page : 0);
    if (move == CaretMove::page_down) target = text.line_at_row(row + page);
    const bool upwards = move == CaretMove::line_up || move == CaretMove::page_up;
    // Going up from the first line sends the caret to the text's start; going down from the last
    // line sends it to the end.
    if (target == line) return upwards ? 0 : size;
    const std::size_t column = code_points_before(text.line(line), caret - line_start);
    const std::string_view there = text.line(target);
    return text.line_start(target) + byte_of_code_point(there, column);
}

}  // namespace vantrel
