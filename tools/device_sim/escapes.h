#pragma once

#include <string>
#include <string_view>

namespace vantrel::device_sim {

// \n \t \r \\ and \xHH (two hex digits) become the bytes they stand for; any other backslash
// is an error (std::invalid_argument).
std::string decode_escapes(std::string_view text);

// The inverse, for showing received bytes: printable ASCII stays, the rest is escaped, and
// every \n is followed by a line break so that the output reads line by line.
std::string escape_bytes(std::string_view bytes);

}  // namespace vantrel::device_sim
