/*
 * Maps each LineEnding to the bytes it adds and to its kept name. A name maps back by trying each
 * entry of line_endings.
 */
#include "sending/line_ending.h"

namespace vantrel {

std::string_view line_ending_bytes(LineEnding ending) {
    switch (ending) {
        case LineEnding::none:
            break;
        case LineEnding::lf:
            return "\n";
        case LineEnding::cr:
            return "\r";
        case LineEnding::crlf:
            return "\r\n";
    }
    // none and any value outside the enum both fall through to no bytes.
    return "";
}

std::string_view line_ending_name(LineEnding ending) {
    switch (ending) {
        case LineEnding::none:
            break;
        case LineEnding::lf:
            return "lf";
        case LineEnding::cr:
            return "cr";
        case LineEnding::crlf:
            return "crlf";
    }
    return "none";
}

std::optional<LineEnding> line_ending_named(std::string_view name) {
    for (const LineEnding ending : line_endings) {
        // The comparison is exact: "LF" or "lf " names nothing.
        if (line_ending_name(ending) == name) return ending;
    }
    return std::nullopt;
}

}  // namespace vantrel
