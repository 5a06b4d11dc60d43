#pragma once

#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace vantrel {

// Keeps element i of every vector where keep[i] holds, in order, in one pass: thousands of
// series may go at once, and a series' parts live in vectors side by side.
template <typename... Elements>
void keep_where(const std::vector<bool>& keep, std::vector<Elements>&... vectors) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < keep.size(); ++i) {
        if (!keep[i]) {
            continue;
        }
        if (kept != i) {
            ((vectors[kept] = std::move(vectors[i])), ...);
        }
        ++kept;
    }
    (vectors.erase(vectors.begin() + static_cast<std::ptrdiff_t>(kept), vectors.end()), ...);
}

}  // namespace vantrel
