#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

// A slow reading of hex text, by regular expressions and std::from_chars: the groups are the
// runs of characters other than space, tab and comma; each must be an optional "0x" or "0X"
// and pairs of hex digits. The bytes, or nothing when a group is not of that form.
std::optional<std::string> reference_hex_bytes(std::string_view text);

// Whether one group, the text between separators, is of that form.
bool reference_hex_group(std::string_view group);

}  // namespace vantrel
