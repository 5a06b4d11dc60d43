#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vantrel {

// The pieces of `text` between separators: n separators give n + 1 pieces, empty ones included.
// The separator's type says the character type: bytes, or code points.
template <typename Char>
std::vector<std::basic_string<Char>> split(std::type_identity_t<std::basic_string_view<Char>> text,
                                           Char separator) {
    std::vector<std::basic_string<Char>> pieces(1);
    for (const Char c : text) {
        if (c == separator) {
            pieces.emplace_back();
        } else {
            pieces.back().push_back(c);
        }
    }
    return pieces;
}

}  // namespace vantrel
