#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vantrel {

// What the console assumes of a line's rows until it has laid the line out: every code point
// takes one column, as in a fixed-pitch font. A resize then costs a count of code points, and
// only the lines in view are laid out to correct it.
std::uint64_t estimated_rows(std::string_view line, std::uint64_t columns);

// Where code point `index` of `line` starts, in bytes; the line's size past its last one.
std::size_t byte_of_code_point(std::string_view line, std::size_t index);
// How many code points of `line` start before byte `offset`.
std::size_t code_points_before(std::string_view line, std::size_t offset);

// Where a long line is cut into pieces of `code_points` code points each, laid out one by one:
// the byte offset of each piece's start, the first being 0.
std::vector<std::size_t> piece_starts(std::string_view line, std::size_t code_points);

// The top row that keeps the screen in place when a part of the text that starts at row `first`
// turns out to take `new_rows` rows instead of `old_rows`. A part above the top moves
// everything; a part cut by the top keeps its end where it was; a part from the top down
// changes nothing above it.
std::uint64_t top_after_correction(std::uint64_t top, std::uint64_t first, std::uint64_t old_rows,
                                   std::uint64_t new_rows);

}  // namespace vantrel
