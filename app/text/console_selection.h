#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "text/console_text.h"

namespace vantrel {

// What is selected in the console: byte offsets into its text, from where the selection
// started (the anchor) to where it ends now (the caret). Empty when they are equal.
class ConsoleSelection {
  public:
    std::size_t anchor() const { return anchor_; }
    std::size_t caret() const { return caret_; }
    bool empty() const { return anchor_ == caret_; }
    // The selected bytes, first to last, whichever way the selection was made.
    std::pair<std::size_t, std::size_t> range() const { return std::minmax(anchor_, caret_); }

    void select(std::size_t anchor, std::size_t caret) {
        anchor_ = anchor;
        caret_ = caret;
    }
    // Moves the caret and leaves the anchor, as a drag or a Shift key does.
    void extend_to(std::size_t caret) { caret_ = caret; }

  private:
    std::size_t anchor_ = 0;
    std::size_t caret_ = 0;
};

// A word as terminals take it: the characters around `offset` up to spaces, tabs and newlines.
std::pair<std::size_t, std::size_t> word_around(std::string_view text, std::size_t offset);
// The line that holds `offset`, without its newline, so that a paste into a single-line field
// gets the line and not a space for the newline.
std::pair<std::size_t, std::size_t> line_around(std::string_view text, std::size_t offset);

// Where a key moves the caret when it extends the selection.
enum class CaretMove {
    line_up,
    line_down,
    page_up,
    page_down,
    line_start,
    line_end,
    text_start,
    text_end,
};
// By lines and pages the caret keeps its column, in characters, as far as the line it lands on
// reaches; past the first line it goes to the start of the text, past the last to its end. A
// page is `page_rows` screen rows as `text` counts them.
std::size_t moved_caret(const ConsoleText& text, std::size_t caret, CaretMove move,
                        std::uint64_t page_rows);

}  // namespace vantrel
