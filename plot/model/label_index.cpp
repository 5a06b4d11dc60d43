/*
 * Builds an open-addressed hash table of label positions with linear probing. Slots hold indexes
 * into the caller's vector, which find() reads through the pointer build() kept, comparing a label
 * only when its hash matches.
 */
#include "model/label_index.h"

#include <bit>

#include "model/seen_labels.h"

namespace vantrel {

void LabelIndex::build(const std::vector<std::string>& labels) {
    labels_ = &labels;
    // A power of two at least 2n+1 keeps the table under half full, lets a mask replace the modulo
    // and leaves a free slot to end every probe; 3 labels give 8 slots.
    slots_.assign(std::bit_ceil(2 * labels.size() + 1), Slot{});
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const std::uint64_t hash = SeenLabels::hash(labels[i]);
        std::size_t k = hash & mask;
        while (slots_[k].index != 0 &&
               !(slots_[k].hash == hash && labels[slots_[k].index - 1] == labels[i])) {
            k = (k + 1) & mask;
        }
        // A repeated label stops its probe at the first copy's slot, which is left as it is.
        if (slots_[k].index == 0) {
            slots_[k] = {hash, i + 1};
        }
    }
}

std::optional<std::size_t> LabelIndex::find(std::string_view label) const {
    if (slots_.empty()) {
        return std::nullopt;
    }
    const std::uint64_t hash = SeenLabels::hash(label);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t k = hash & mask; slots_[k].index != 0; k = (k + 1) & mask) {
        if (slots_[k].hash == hash && (*labels_)[slots_[k].index - 1] == label) {
            return slots_[k].index - 1;
        }
    }
    return std::nullopt;
}

}  // namespace vantrel
