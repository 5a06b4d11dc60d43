#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vantrel {

// Sent texts, oldest first, and the walk through them that Up and Down make, as in a shell: the
// text being typed comes back after the newest entry, and what is edited on the way is shown
// again when the walk returns to it, until the next text is sent.
class CommandHistory {
  public:
    static constexpr std::size_t default_limit = 1000;

    // Keeps the newest `limit` of `entries` (oldest first).
    explicit CommandHistory(std::vector<std::string> entries = {},
                            std::size_t limit = default_limit);

    const std::vector<std::string>& entries() const { return entries_; }

    // Stores a sent text unless it is empty or equal to the newest entry, dropping the oldest
    // beyond the limit; returns whether it stored it. The walk starts again from the new text.
    bool add(std::string text);

    // The text to show one step back or forward, given the text shown now; nothing when the walk
    // is already at the oldest entry or back at the typed text.
    std::optional<std::string> older(std::string shown);
    std::optional<std::string> newer(std::string shown);

    // Forgets the walk and its edits; the next older() starts at the newest entry.
    void end_recall();

  private:
    std::optional<std::string> step_to(std::size_t position, std::string shown);

    std::vector<std::string> entries_;
    std::size_t limit_;
    // entries_.size() stands for the text being typed.
    std::size_t position_ = 0;
    std::map<std::size_t, std::string> edits_;
};

}  // namespace vantrel
