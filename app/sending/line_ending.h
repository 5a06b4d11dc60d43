#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace vantrel {

// What Return adds to the bytes it sends.
enum class LineEnding { none, lf, cr, crlf };

// Every line ending, in the order the window offers them.
inline constexpr std::array<LineEnding, 4> line_endings{LineEnding::none, LineEnding::lf,
                                                        LineEnding::cr, LineEnding::crlf};

// The bytes written after the text: "", "\n", "\r", "\r\n".
std::string_view line_ending_bytes(LineEnding ending);

// The name on the command line and in the file that keeps the choice: "none", "lf", "cr", "crlf".
std::string_view line_ending_name(LineEnding ending);

// The line ending of a name, as line_ending_name gives it; nothing for any other text.
std::optional<LineEnding> line_ending_named(std::string_view name);

}  // namespace vantrel
