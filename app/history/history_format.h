#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// The history file's text: one entry a line, oldest first, each line ended by '\n'. A backslash
// is written "\\", and newline, carriage return, tab and the other control bytes as "\n", "\r",
// "\t" and "\xHH", so that every byte survives and showing the file in a terminal sends it no
// control sequence. Bytes from 0x80 up stay as they are (UTF-8 reads as typed).
std::string format_history(const std::vector<std::string>& entries);

// The inverse. Empty lines hold no entry; a backslash that starts no escape stands for itself.
std::vector<std::string> parse_history(std::string_view text);

}  // namespace vantrel
