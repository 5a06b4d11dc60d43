#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vantrel {

// Why a file the send field keeps between starts (its history, its line ending) could not be
// read or written, with its path, in one line for the user.
class HistoryFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Where the file `name` is kept: $XDG_STATE_HOME/vantrel-serial-tool/NAME, or
// $HOME/.local/state/vantrel-serial-tool/NAME when XDG_STATE_HOME is unset, empty or not an
// absolute path (as the XDG base directory rules say). Nothing when neither gives a place.
std::optional<std::string> state_path(const char* xdg_state_home, const char* home,
                                      std::string_view name);

// The text of the file at `path`; nothing when it does not exist yet. Throws HistoryFileError,
// naming the file as `what`, when it exists but cannot be read, or is no regular file.
std::optional<std::string> read_state_file(const std::string& path, std::string_view what);

// Replaces the file at `path` by `text` as a whole: written to a new file beside it and renamed
// over it, so that a crash leaves either the old file or the new one. The file is readable by
// its owner only; missing directories are made, likewise private. Throws HistoryFileError,
// naming the file as `what`, leaving the old file as it was.
void write_state_file(const std::string& path, std::string_view text, std::string_view what);

}  // namespace vantrel
