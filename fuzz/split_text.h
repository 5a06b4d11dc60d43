#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// The pieces of `text` between separators: n separators give n + 1 pieces, empty ones included.
inline std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> pieces(1);
    for (const char c : text) {
        if (c == separator) {
            pieces.emplace_back();
        } else {
            pieces.back().push_back(c);
        }
    }
    return pieces;
}

}  // namespace vantrel
