#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace vantrel {

// Converts between byte offsets in a growing UTF-8 text and offsets in UTF-16 code units, as
// Qt counts characters, without walking the whole text: it keeps the units before every
// 4 KiB of bytes. The text may only grow between calls.
class Utf16Index {
  public:
    // Takes in what was appended since the last call.
    void update(std::string_view text);

    std::size_t units() const { return units_; }
    // Units before the character boundary `byte`.
    std::size_t units_at(std::string_view text, std::size_t byte) const;
    // The byte offset of the boundary `units` code units in (the start of a character whose
    // surrogate pair `units` would split); the text's size past the end.
    std::size_t byte_at(std::string_view text, std::size_t units) const;

  private:
    static constexpr std::size_t step = 4096;

    std::vector<std::size_t> units_before_{0};  // units before byte k * step
    std::size_t indexed_ = 0;                   // bytes taken in
    std::size_t units_ = 0;
};

}  // namespace vantrel
