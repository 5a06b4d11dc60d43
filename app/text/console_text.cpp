/*
 * Keeps the console's growing text with a line index in blocks of 64. Each block stores its first
 * line's byte offset and first screen row. Each line gets one byte for its length and one for its
 * row count; the value 0xFF sends larger values to maps keyed by line number. Appends go through
 * index_from, which re-measures the open last line and adds a line for each newline. relayout and
 * set_rows change only row counts, and keep each block's first_row and the total in step. Lookups
 * find a block by binary search and then walk at most 63 lines inside it.
 */
#include "text/console_text.h"

#include <algorithm>

namespace vantrel {

// Starts with one empty open line of one row at offset 0, so line_count is never zero and
// index_from always has a last line to extend.
ConsoleText::ConsoleText() {
    add_line(0, 0, 1);
}

void ConsoleText::append(std::string_view text, const RowsOf& rows_of) {
    const std::size_t old_size = text_.size();
    text_.append(text);
    index_from(old_size, rows_of);
}

void ConsoleText::append_lines(const std::vector<std::string>& lines, const RowsOf& rows_of) {
    const std::size_t old_size = text_.size();
    std::size_t added = 0;
    // Counts each line plus its newline, so a single reserve covers the whole append.
    for (const auto& line : lines)
        added += line.size() + 1;
    text_.reserve(old_size + added);
    for (const auto& line : lines) {
        text_.append(line);
        text_.push_back('\n');
    }
    index_from(old_size, rows_of);
}

void ConsoleText::index_from(std::size_t old_size, const RowsOf& rows_of) {
    const std::size_t open_line = line_count() - 1;
    const std::string_view all = text_.view();
    std::size_t at = all.find('\n', old_size);
    // The open line has grown; it is the last, so only the total follows it.
    const std::size_t open_start = old_size - length(open_line);
    const std::size_t open_end = at == std::string_view::npos ? all.size() : at;
    // The open line's rows are swapped in the total, not added. It is the last line, so no later
    // block's first_row moves.
    const std::uint64_t old_rows = rows(open_line);
    const std::uint64_t new_rows =
        std::max<std::uint64_t>(rows_of(all.substr(open_start, open_end - open_start)), 1);
    store_length(open_line, open_end - open_start);
    store_rows(open_line, new_rows);
    total_rows_ = total_rows_ - old_rows + new_rows;
    // Each further newline opens a line, and the last line added is the new open line, possibly
    // empty. Appending "x\ny\n" after an open "ab" yields "abx", "y" and an empty open line.
    while (at != std::string_view::npos) {
        const std::size_t start = at + 1;
        at = all.find('\n', start);
        const std::size_t end = at == std::string_view::npos ? all.size() : at;
        add_line(start, end - start, rows_of(all.substr(start, end - start)));
    }
}

void ConsoleText::relayout(const RowsOf& rows_of) {
    // many_rows_ is cleared because every row count is stored again; long_lengths_ stays because
    // lengths do not change.
    many_rows_.clear();
    total_rows_ = 0;
    const std::string_view all = text_.view();
    // Block by block, as a resize measures every line.
    std::size_t start = 0;
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        Block& block = blocks_[b];
        block.first_row = total_rows_;
        // The last block may be partial: with 130 lines, block 2 holds 130 - 128 = 2.
        const std::size_t lines = std::min(block_lines, line_count_ - b * block_lines);
        for (std::size_t j = 0; j < lines; ++j) {
            const std::size_t length = block.lengths[j] == kept_aside
                                           ? long_lengths_.at(b * block_lines + j)
                                           : block.lengths[j];
            const std::uint64_t rows =
                std::max<std::uint64_t>(rows_of(all.substr(start, length)), 1);
            if (rows < kept_aside) {
                block.rows[j] = static_cast<std::uint8_t>(rows);
            } else {
                block.rows[j] = kept_aside;
                many_rows_[b * block_lines + j] = rows;
            }
            total_rows_ += rows;
            // The + 1 steps over the newline to the next line's start.
            start += length + 1;
        }
    }
}

void ConsoleText::set_rows(std::size_t line, std::uint64_t rows) {
    rows = std::max<std::uint64_t>(rows, 1);
    const std::uint64_t old_rows = this->rows(line);
    if (rows == old_rows) return;
    store_rows(line, rows);
    // Unsigned wrap-around adds a negative change as well.
    const std::uint64_t change = rows - old_rows;
    // Only later blocks shift; later lines in the same block get their rows by summing from the
    // block's first_row.
    for (std::size_t b = line / block_lines + 1; b < blocks_.size(); ++b)
        blocks_[b].first_row += change;
    total_rows_ += change;
}

std::string_view ConsoleText::line(std::size_t i) const {
    return text_.view().substr(line_start(i), length(i));
}

std::size_t ConsoleText::line_start(std::size_t i) const {
    const Block& block = blocks_[i / block_lines];
    std::size_t start = block.start;
    // Adds each earlier line in the block plus its newline to the block's start, at most 63 steps.
    for (std::size_t j = i - i % block_lines; j < i; ++j)
        start += length(j) + 1;
    return start;
}

std::uint64_t ConsoleText::first_row(std::size_t line) const {
    std::uint64_t row = blocks_[line / block_lines].first_row;
    for (std::size_t j = line - line % block_lines; j < line; ++j)
        row += rows(j);
    return row;
}

std::uint64_t ConsoleText::rows(std::size_t line) const {
    const std::uint8_t rows = blocks_[line / block_lines].rows[line % block_lines];
    return rows == kept_aside ? many_rows_.at(line) : rows;
}

std::size_t ConsoleText::length(std::size_t line) const {
    const std::uint8_t length = blocks_[line / block_lines].lengths[line % block_lines];
    return length == kept_aside ? long_lengths_.at(line) : length;
}

std::size_t ConsoleText::line_at_row(std::uint64_t row) const {
    // Rows past the total go to the last line. Block 0's first_row is 0, so for any smaller row
    // the search below finds a block before `past`.
    if (row >= total_rows_) return line_count() - 1;
    const auto past =
        std::upper_bound(blocks_.begin(), blocks_.end(), row,
                         [](std::uint64_t r, const Block& b) { return r < b.first_row; });
    std::size_t line = static_cast<std::size_t>(past - blocks_.begin() - 1) * block_lines;
    // For example, with a block at row 100 holding lines of 2 and 3 rows, row 103 skips the first
    // line (100 + 2 <= 103) and stops at the second (102 + 3 > 103).
    for (std::uint64_t first = (past - 1)->first_row; first + rows(line) <= row; ++line)
        first += rows(line);
    return line;
}

std::size_t ConsoleText::line_of_offset(std::size_t offset) const {
    const auto past = std::upper_bound(blocks_.begin(), blocks_.end(), offset,
                                       [](std::size_t o, const Block& b) { return o < b.start; });
    std::size_t line = static_cast<std::size_t>(past - blocks_.begin() - 1) * block_lines;
    // Each line but the last ends in a newline, one byte past its length.
    for (std::size_t start = (past - 1)->start; line + 1 < line_count();) {
        // This is the next line's start; the walk stops once that start passes `offset`, and never
        // goes past the last line.
        start += length(line) + 1;
        if (start > offset) break;
        ++line;
    }
    return line;
}

void ConsoleText::add_line(std::size_t start, std::size_t length, std::uint64_t rows) {
    const std::size_t line = line_count();
    // Every 64th line opens a block that records where the line starts and which row it starts on.
    if (line % block_lines == 0) {
        blocks_.emplace_back();
        blocks_.back().start = start;
        blocks_.back().first_row = total_rows_;
    }
    ++line_count_;
    store_length(line, length);
    rows = std::max<std::uint64_t>(rows, 1);
    // The slot is zeroed so store_rows finds no 0xFF marker there and leaves many_rows_ untouched.
    blocks_.back().rows[line % block_lines] = 0;
    store_rows(line, rows);
    total_rows_ += rows;
}

void ConsoleText::store_length(std::size_t line, std::size_t length) {
    std::uint8_t& stored = blocks_[line / block_lines].lengths[line % block_lines];
    if (length < kept_aside) {
        stored = static_cast<std::uint8_t>(length);
    } else {
        stored = kept_aside;
        long_lengths_[line] = length;
    }
}

void ConsoleText::store_rows(std::size_t line, std::uint64_t rows) {
    std::uint8_t& stored = blocks_[line / block_lines].rows[line % block_lines];
    if (rows < kept_aside) {
        // A count that drops below 255 removes its map entry, so many_rows_ holds only lines whose
        // byte is 0xFF.
        if (stored == kept_aside) many_rows_.erase(line);
        stored = static_cast<std::uint8_t>(rows);
    } else {
        stored = kept_aside;
        many_rows_[line] = rows;
    }
}

}  // namespace vantrel
