#pragma once

#include <ostream>
#include <string_view>

namespace vantrel {

// Writes `line` and a newline to `stream` in one piece and flushes it. Every diagnostic line of
// every thread goes through here, so two lines never interleave mid-line.
void print_line(std::ostream& stream, std::string_view line);

// Writes the lines of `text` (lines end in '\n'; an unended last line counts as one and gets
// its newline) in one piece, as print_line writes one.
void print_lines(std::ostream& stream, std::string_view text);

}  // namespace vantrel
