/*
 * Estimates wrapping by counting code points, not display widths. estimated_rows gives a line's
 * row count, piece_starts the byte offset of each row's piece, and top_after_correction moves a
 * top row when a line's row count changes.
 */
#include "row_estimate.h"

#include <algorithm>

namespace vantrel {

namespace {

bool is_continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::uint64_t estimated_rows(std::string_view line, std::uint64_t columns) {
    const auto code_points = static_cast<std::uint64_t>(
        std::count_if(line.begin(), line.end(), [](char c) { return !is_continuation(c); }));
    // Zero columns count as one, keeping the division defined.
    columns = std::max<std::uint64_t>(columns, 1);
    // Rounds up, at least one row: 81 code points at 80 columns give 2 rows.
    return std::max<std::uint64_t>((code_points + columns - 1) / columns, 1);
}

std::vector<std::size_t> piece_starts(std::string_view line, std::size_t code_points) {
    code_points = std::max<std::size_t>(code_points, 1);
    std::vector<std::size_t> starts{0};
    std::size_t count = 0;
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (is_continuation(line[at])) continue;
        // Pieces start at code points, never inside one: "abcde" at 2 gives {0, 2, 4}.
        if (count == code_points) {
            starts.push_back(at);
            count = 0;
        }
        ++count;
    }
    return starts;
}

std::uint64_t top_after_correction(std::uint64_t top, std::uint64_t first, std::uint64_t old_rows,
                                   std::uint64_t new_rows) {
    // A line starting at or below the top does not move it.
    if (first >= top) return top;
    // A line wholly above shifts the top by its change: first 0, 3 rows to 5, top 10 becomes 12.
    if (first + old_rows <= top) return top - old_rows + new_rows;
    // Top inside the line stays within it: first 4, 6 rows to 2, top 5 gives 4.
    return std::max(first, top + new_rows > old_rows ? top + new_rows - old_rows : 0);
}

}  // namespace vantrel
