#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// The labels already taken into a sample, by hash, so that the duplicate test of a long record
// does not compare every label with every earlier one. Open addressing, at most half full, growing
// as labels come; its room is kept from one record to the next, and forgetting the labels of the
// last one costs nothing however many there were (each slot says in which round it was taken).
class SeenLabels {
  public:
    // FNV-1a.
    static std::uint64_t hash(std::string_view label) {
        std::uint64_t hash = 14695981039346656037ull;
        for (const char c : label) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        }
        return hash;
    }

    // Forgets every label, and makes room for `most` of them at once.
    void reset(std::size_t most = 0);

    // Finds `label` among `labels` (those inserted since the last reset); if it is not there,
    // remembers where it would go for insert().
    bool contains(const std::vector<std::string>& labels, std::uint64_t hash,
                  std::string_view label) {
        const std::size_t mask = slots_.size() - 1;
        for (free_ = hash & mask; taken(slots_[free_]); free_ = (free_ + 1) & mask) {
            const Slot& slot = slots_[free_];
            if (slot.hash == hash && labels[slot.index] == label) {
                return true;
            }
        }
        return false;
    }
    // Records that `labels[index]`, found missing by the last contains(), is now taken.
    void insert(std::uint64_t hash, std::size_t index) {
        slots_[free_] = {hash, index, round_};
        if (2 * ++count_ > slots_.size()) {
            make_room(2 * slots_.size());
        }
    }

  private:
    struct Slot {
        std::uint64_t hash = 0;
        std::size_t index = 0;    // in the labels
        std::uint32_t round = 0;  // taken in this round of reset(); free in any other
    };
    bool taken(const Slot& slot) const { return slot.round == round_; }
    void make_room(std::size_t slots);

    std::vector<Slot> slots_;
    std::uint32_t round_ = 1;
    std::size_t count_ = 0;
    std::size_t free_ = 0;
};

}  // namespace vantrel
