#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantrel {

// Why a history file could not be read or written, with its path, in one line for the user.
class HistoryFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Where the send field's history is kept: $XDG_STATE_HOME/vantrel-serial-tool/history, or
// $HOME/.local/state/vantrel-serial-tool/history when XDG_STATE_HOME is unset, empty or not an
// absolute path (as the XDG base directory rules say). Nothing when neither gives a place.
std::optional<std::string> history_path(const char* xdg_state_home, const char* home);

// The entries of the history file at `path`, oldest first; none when it does not exist yet.
// Throws HistoryFileError when it exists but cannot be read, or is no regular file.
std::vector<std::string> read_history(const std::string& path);

// Replaces the history file at `path` by `entries` as a whole: written to a new file beside it
// and renamed over it, so that a crash leaves either the old file or the new one. The file is
// readable by its owner only (it may hold passwords typed to a device); missing directories are
// made, likewise private. Throws HistoryFileError, leaving the old file as it was.
void write_history(const std::string& path, const std::vector<std::string>& entries);

}  // namespace vantrel
