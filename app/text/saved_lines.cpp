/*
 * Builds the text Save writes for a range of console lines: without timestamps one slice of the
 * console's own text is copied, and with them the lines are rebuilt one by one after their
 * clock_time prefix.
 */
#include "text/saved_lines.h"

#include <algorithm>

#include "text/clock_time.h"

namespace vantrel {

std::string saved_lines(const ConsoleText& text, std::size_t first, std::size_t last,
                        bool timestamps) {
    const std::size_t open_line = text.line_count() - 1;
    last = std::min(last, text.line_count());
    if (first >= last) return {};
    if (!timestamps) {
        const std::size_t begin = text.line_start(first);
        // A range that takes in the open last line runs to the text's end, since no line starts
        // after it.
        const std::size_t end = last > open_line ? text.text().size() : text.line_start(last);
        return std::string(text.text().substr(begin, end - begin));
    }
    std::string saved;
    for (std::size_t i = first; i < last; ++i) {
        const std::string_view line = text.line(i);
        // An empty open line adds nothing, not even its timestamp.
        if (i == open_line && line.empty()) break;
        saved += clock_time(text.origin(i).arrived_ms);
        saved += ' ';
        saved += line;
        if (i != open_line) saved += '\n';
    }
    return saved;
}

}  // namespace vantrel
