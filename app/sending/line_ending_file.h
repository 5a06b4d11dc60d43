#pragma once

#include <optional>
#include <string>

#include "sending/line_ending.h"

namespace vantrel {

// Where the chosen line ending is kept between starts, beside the send field's history:
// state_path's file "line-ending".
std::optional<std::string> line_ending_path(const char* xdg_state_home, const char* home);

// The line ending kept at `path`; none when the file does not exist yet. Throws HistoryFileError
// when it cannot be read or holds no line ending's name.
LineEnding read_line_ending(const std::string& path);

// Keeps `ending` at `path`, its name on a line, replacing the file whole as the history is.
// Throws HistoryFileError, leaving the old file as it was.
void write_line_ending(const std::string& path, LineEnding ending);

}  // namespace vantrel
