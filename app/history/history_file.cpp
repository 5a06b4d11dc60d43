/*
 * Ties the history to the general state-file helpers. Its path is state_path's "history", reading
 * parses what read_state_file gives, and writing formats the entries for write_state_file, with
 * errors naming the file "command history".
 */
#include "history/history_file.h"

#include "history/history_format.h"
#include "history/state_file.h"

namespace vantrel {
namespace {

constexpr std::string_view what = "command history";

}  // namespace

std::optional<std::string> history_path(const char* xdg_state_home, const char* home) {
    return state_path(xdg_state_home, home, "history");
}

std::vector<std::string> read_history(const std::string& path) {
    const auto text = read_state_file(path, what);
    // A missing file reads as an empty history.
    return text ? parse_history(*text) : std::vector<std::string>{};
}

void write_history(const std::string& path, const std::vector<std::string>& entries) {
    write_state_file(path, format_history(entries), what);
}

}  // namespace vantrel
