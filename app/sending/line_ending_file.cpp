/*
 * Keeps the chosen line ending between starts as its name followed by a newline. Both ways go
 * through the shared state-file helpers, labelled with what, and reading maps the name back
 * through line_ending_named.
 */
#include "sending/line_ending_file.h"

#include <string_view>

#include "history/state_file.h"

namespace vantrel {
namespace {

constexpr std::string_view what = "line ending";

}  // namespace

std::optional<std::string> line_ending_path(const char* xdg_state_home, const char* home) {
    return state_path(xdg_state_home, home, "line-ending");
}

LineEnding read_line_ending(const std::string& path) {
    const auto text = read_state_file(path, what);
    // No text to read means the default, none.
    if (!text) return LineEnding::none;
    std::string_view name = *text;
    // Only the one newline write_line_ending adds is dropped; any other spacing leaves a name that
    // matches nothing, and the read throws.
    if (name.ends_with('\n')) name.remove_suffix(1);
    if (const auto ending = line_ending_named(name)) return *ending;
    throw HistoryFileError("cannot read the line ending " + path +
                           ": it holds none of none, lf, cr and crlf");
}

void write_line_ending(const std::string& path, LineEnding ending) {
    write_state_file(path, std::string(line_ending_name(ending)) + "\n", what);
}

}  // namespace vantrel
