#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// The labels already taken into a sample, by hash, so that the duplicate test of a long record
// does not compare every label with every earlier one. Open addressing, at most half full; its
// room is kept from one record to the next.
class SeenLabels {
  public:
    static std::uint64_t hash(std::string_view label);

    // Forgets every label and makes room for `most` of them.
    void reset(std::size_t most);

    // Finds `label` among `labels` (those inserted so far); if it is not there, remembers where
    // it would go for insert().
    bool contains(const std::vector<std::string>& labels, std::uint64_t hash,
                  std::string_view label);
    // Records that `labels[index]`, found missing by the last contains(), is now taken.
    void insert(std::uint64_t hash, std::size_t index) { slots_[free_] = {hash, index + 1}; }

  private:
    struct Slot {
        std::uint64_t hash = 0;
        std::size_t index = 0;  // in the labels, plus one; 0 for a free slot
    };
    std::vector<Slot> slots_;
    std::size_t free_ = 0;
};

}  // namespace vantrel
