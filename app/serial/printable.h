#pragma once

#include <string>
#include <string_view>

namespace vantrel {

// `bytes` (a device path, say) as one line that a terminal shows as it is: control bytes,
// backslashes and bytes that are no valid UTF-8 become escapes ("\n", "\t", "\r", "\\",
// "\xff"); valid UTF-8 stays as it is.
std::string printable(std::string_view bytes);

}  // namespace vantrel
