#pragma once

#include <optional>
#include <string>
#include <vector>

#include "history/state_file.h"

namespace vantrel {

// Where the send field's history is kept: state_path's file "history".
std::optional<std::string> history_path(const char* xdg_state_home, const char* home);

// The entries of the history file at `path`, oldest first; none when it does not exist yet.
// Throws HistoryFileError when it exists but cannot be read, or is no regular file.
std::vector<std::string> read_history(const std::string& path);

// Replaces the history file at `path` by `entries` as a whole, as write_state_file does: only
// its owner may read it, since it may hold passwords typed to a device. Throws HistoryFileError,
// leaving the old file as it was.
void write_history(const std::string& path, const std::vector<std::string>& entries);

}  // namespace vantrel
