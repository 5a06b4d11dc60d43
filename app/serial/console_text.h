#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// What the console shows: its text, cut into lines at each newline, and where each line starts
// among the screen rows once wrapped. The text only grows. It ends in an open line (empty after
// a newline), as a terminal's cursor line. Compact: the bytes, and two numbers per line.
class ConsoleText {
  public:
    // How many screen rows a line takes; at least one.
    using RowsOf = std::function<std::uint64_t(std::string_view line)>;

    ConsoleText();

    // Appends UTF-8 text; `rows_of` measures the lines it changes or adds.
    void append(std::string_view text, const RowsOf& rows_of);
    // Measures every line again, as after a change of width or font.
    void relayout(const RowsOf& rows_of);

    const std::string& text() const { return text_; }
    std::size_t line_count() const { return starts_.size(); }
    // Line i without its newline.
    std::string_view line(std::size_t i) const;
    std::size_t line_start(std::size_t i) const { return starts_[i]; }

    std::uint64_t total_rows() const { return first_rows_.back(); }
    std::uint64_t first_row(std::size_t line) const { return first_rows_[line]; }
    std::uint64_t rows(std::size_t line) const { return first_rows_[line + 1] - first_rows_[line]; }
    // The line that holds screen row `row`; the last line for rows past the end.
    std::size_t line_at_row(std::uint64_t row) const;

  private:
    std::string text_;
    std::vector<std::size_t> starts_{0};
    // first_rows_[i] is line i's first row; one more entry holds the total.
    std::vector<std::uint64_t> first_rows_{0, 1};
};

}  // namespace vantrel
