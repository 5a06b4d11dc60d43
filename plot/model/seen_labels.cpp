#include "model/seen_labels.h"

#include <bit>

namespace vantrel {

// FNV-1a.
std::uint64_t SeenLabels::hash(std::string_view label) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : label) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return hash;
}

void SeenLabels::reset(std::size_t most) {
    slots_.assign(std::bit_ceil(2 * most), Slot{});
    free_ = 0;
}

bool SeenLabels::contains(const std::vector<std::string>& labels, std::uint64_t hash,
                          std::string_view label) {
    const std::size_t mask = slots_.size() - 1;
    for (free_ = hash & mask; slots_[free_].index != 0; free_ = (free_ + 1) & mask) {
        const Slot& slot = slots_[free_];
        if (slot.hash == hash && labels[slot.index - 1] == label) {
            return true;
        }
    }
    return false;
}

}  // namespace vantrel
