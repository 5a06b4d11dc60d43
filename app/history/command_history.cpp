/*
 * Keeps the sent texts in entries_ with a cursor, position_, into them. The cursor's value
 * entries_.size() stands for the text being typed. older and newer move the cursor through
 * step_to, which first stores the shown text as the edit at the old position, so a changed recall
 * or a half-typed line comes back when the walk returns to it. add and end_recall drop those edits
 * and put the cursor back after the newest entry.
 */
#include "history/command_history.h"

#include <iterator>

namespace vantrel {

CommandHistory::CommandHistory(std::vector<std::string> entries, std::size_t limit)
    : entries_(std::move(entries)), limit_(limit) {
    // The oldest go first: with 1200 entries and a limit of 1000, the first 200 are dropped.
    if (entries_.size() > limit_) {
        entries_.erase(
            entries_.begin(),
            std::next(entries_.begin(), static_cast<std::ptrdiff_t>(entries_.size() - limit_)));
    }
    position_ = entries_.size();
}

bool CommandHistory::add(std::string text) {
    end_recall();
    if (text.empty() || (!entries_.empty() && entries_.back() == text)) return false;
    entries_.push_back(std::move(text));
    if (entries_.size() > limit_) entries_.erase(entries_.begin());
    position_ = entries_.size();
    return true;
}

std::optional<std::string> CommandHistory::older(std::string shown) {
    if (position_ == 0) return std::nullopt;
    return step_to(position_ - 1, std::move(shown));
}

std::optional<std::string> CommandHistory::newer(std::string shown) {
    if (position_ >= entries_.size()) return std::nullopt;
    return step_to(position_ + 1, std::move(shown));
}

void CommandHistory::end_recall() {
    edits_.clear();
    position_ = entries_.size();
}

std::optional<std::string> CommandHistory::step_to(std::size_t position, std::string shown) {
    // The text leaving the screen is stored even when unchanged, so that on a return to
    // entries_.size(), which has no entry, the typed text is found here.
    edits_[position_] = std::move(shown);
    position_ = position;
    if (const auto edit = edits_.find(position_); edit != edits_.end()) return edit->second;
    return entries_[position_];
}

}  // namespace vantrel
