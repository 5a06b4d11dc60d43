/*
 * Manages the slot table of SeenLabels. reset starts a new round and keeps the table a power of
 * two, which the masks in contains and insert rely on; make_room rehashes the taken slots into a
 * larger table.
 */
#include "model/seen_labels.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace vantrel {

void SeenLabels::reset(std::size_t most) {
    count_ = 0;
    if (round_ == std::numeric_limits<std::uint32_t>::max()) {
        // Slots of a round long gone would look taken once the count came round again.
        std::fill(slots_.begin(), slots_.end(), Slot{});
        round_ = 0;
    }
    ++round_;
    // With most = 20 this gives bit_ceil(40) = 64 slots. The table is never shrunk.
    const std::size_t wanted = std::bit_ceil(std::max<std::size_t>(2 * most, 16));
    if (slots_.size() < wanted) {
        slots_.assign(wanted, Slot{});
    }
}

void SeenLabels::make_room(std::size_t slots) {
    std::vector<Slot> old(slots, Slot{});
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (taken(slot)) {
            std::size_t i = slot.hash & mask;
            while (taken(slots_[i])) {
                i = (i + 1) & mask;
            }
            slots_[i] = slot;
        }
    }
}

}  // namespace vantrel
