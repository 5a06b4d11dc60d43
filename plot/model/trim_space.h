#pragma once

#include <string_view>

namespace vantrel {

// Removes whitespace at both ends: tab, newline, vertical tab, form feed, carriage return, the
// separators U+001C to U+001F, space, U+0085, U+00A0 and the Unicode space characters (U+1680,
// U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F, U+3000), the latter matched as UTF-8.
std::string_view trim_space(std::string_view text);

}  // namespace vantrel
