/*
 * Keeps the text, each line's byte offset and a running total of screen rows. append extends both
 * from the open line on, relayout rebuilds only the rows, and line_at_row searches the row totals.
 */
#include "console_text.h"

#include <algorithm>

namespace vantrel {

ConsoleText::ConsoleText() = default;

void ConsoleText::append(std::string_view text, const RowsOf& rows_of) {
    // The last line has no newline yet, so new text may lengthen it.
    const std::size_t open_line = starts_.size() - 1;
    const std::size_t old_size = text_.size();
    text_.append(text);
    // Searching from old_size finds only the new newlines; each starts a line just after it.
    for (std::size_t at = text_.find('\n', old_size); at != std::string::npos;
         at = text_.find('\n', at + 1)) {
        starts_.push_back(at + 1);
    }
    // The open line has grown, and the lines after it are new.
    first_rows_.resize(open_line + 1);
    for (std::size_t i = open_line; i < starts_.size(); ++i) {
        // If the open line starts at row 10 and now wraps to 3 rows, the next line starts at row
        // 13. An empty line still takes 1 row.
        first_rows_.push_back(first_rows_.back() + std::max<std::uint64_t>(rows_of(line(i)), 1));
    }
}

void ConsoleText::relayout(const RowsOf& rows_of) {
    first_rows_.resize(1);
    for (std::size_t i = 0; i < starts_.size(); ++i) {
        first_rows_.push_back(first_rows_.back() + std::max<std::uint64_t>(rows_of(line(i)), 1));
    }
}

std::string_view ConsoleText::line(std::size_t i) const {
    const std::size_t begin = starts_[i];
    // Every line but the last ends just before its successor's start, at its newline.
    const std::size_t end = i + 1 < starts_.size() ? starts_[i + 1] - 1 : text_.size();
    return std::string_view(text_).substr(begin, end - begin);
}

std::size_t ConsoleText::line_at_row(std::uint64_t row) const {
    const auto past = std::upper_bound(first_rows_.begin(), first_rows_.end() - 1, row);
    return static_cast<std::size_t>(past - first_rows_.begin()) - 1;
}

}  // namespace vantrel
