#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// Where each label of a list first stands, found by hash, so that the series table matches a
// record's labels with its series in one pass over each and no allocation per label. Open
// addressing, at most half full; its room is kept from one build to the next.
class LabelIndex {
  public:
    // Indexes `labels`, which must outlive the lookups; a label that comes again keeps its first
    // position.
    void build(const std::vector<std::string>& labels);

    // The position of `label` among the labels indexed.
    std::optional<std::size_t> find(std::string_view label) const;

  private:
    struct Slot {
        std::uint64_t hash = 0;
        std::size_t index = 0;  // in the labels, plus one; 0 for a free slot
    };

    const std::vector<std::string>* labels_ = nullptr;
    std::vector<Slot> slots_;
};

}  // namespace vantrel
