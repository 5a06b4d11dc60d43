#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "text/line_origins.h"
#include "text/text_buffer.h"

namespace vantrel {

// What the console shows: its text, cut into lines at each newline, and where each line starts
// among the screen rows once wrapped. The text only grows. It ends in an open line (empty after
// a newline), as a terminal's cursor line. Compact: beside the bytes, two bytes per line (its
// length and its row count, longer ones kept aside) and, per block of lines, its start and
// first row; where lines came from and when, by runs of lines alike.
class ConsoleText {
  public:
    // How many screen rows a line takes; at least one.
    using RowsOf = std::function<std::uint64_t(std::string_view line)>;

    ConsoleText();

    // Appends UTF-8 text; `rows_of` measures the lines it changes or adds.
    void append(std::string_view text, const RowsOf& rows_of);
    // Appends each line followed by a newline, copying each byte once.
    void append_lines(const std::vector<std::string>& lines, const RowsOf& rows_of);
    // The lines that start from byte `offset` on (at the text's end or past it, before they are
    // appended) came from `origin`, until marked again.
    void mark_origin(std::size_t offset, LineOrigin origin) { origins_.mark(offset, origin); }
    LineOrigin origin(std::size_t line) const { return origins_.at(line_start(line)); }
    bool any_sent() const { return origins_.any_sent(); }
    // Measures every line again, as after a change of width or font.
    void relayout(const RowsOf& rows_of);
    // Line `line` takes `rows` rows (at least one) from now on, as when its estimate is
    // corrected; the rows of the lines after it move.
    void set_rows(std::size_t line, std::uint64_t rows);

    std::string_view text() const { return text_.view(); }
    std::size_t line_count() const { return line_count_; }
    // Line i without its newline.
    std::string_view line(std::size_t i) const;
    std::size_t line_start(std::size_t i) const;
    // The line that holds byte `offset`; the last line for offsets past the end.
    std::size_t line_of_offset(std::size_t offset) const;

    std::uint64_t total_rows() const { return total_rows_; }
    std::uint64_t first_row(std::size_t line) const;
    std::uint64_t rows(std::size_t line) const;
    // The line that holds screen row `row`; the last line for rows past the end.
    std::size_t line_at_row(std::uint64_t row) const;

  private:
    static constexpr std::size_t block_lines = 64;
    // Stands for a length or row count too large for a byte, kept aside in a map.
    static constexpr std::uint8_t kept_aside = 0xFF;

    // Blocks are allocated a few at a time, so the index grows without copying itself.
    struct Block {
        std::uint64_t start = 0;
        std::uint64_t first_row = 0;
        std::array<std::uint8_t, block_lines> lengths{};  // without the newline
        std::array<std::uint8_t, block_lines> rows{};
    };

    // Indexes and measures the text from `old_size` on, and the open line before it.
    void index_from(std::size_t old_size, const RowsOf& rows_of);
    void add_line(std::size_t start, std::size_t length, std::uint64_t rows);
    void store_length(std::size_t line, std::size_t length);
    void store_rows(std::size_t line, std::uint64_t rows);
    std::size_t length(std::size_t line) const;

    TextBuffer text_;
    LineOrigins origins_;
    std::deque<Block> blocks_;
    std::size_t line_count_ = 0;
    std::unordered_map<std::size_t, std::size_t> long_lengths_;
    std::unordered_map<std::size_t, std::uint64_t> many_rows_;
    std::uint64_t total_rows_ = 0;
};

}  // namespace vantrel
