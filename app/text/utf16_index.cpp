/*
 * Keeps a running count of UTF-16 units over the bytes taken in, plus the count at each step-sized
 * checkpoint. units_at and byte_at then start from the nearest checkpoint and count onward from
 * there, byte by byte.
 */
#include "text/utf16_index.h"

#include <algorithm>

#include "utf8/utf8.h"

namespace vantrel {

using utf8::utf16_units_of;

void Utf16Index::update(std::string_view text) {
    for (; indexed_ < text.size(); ++indexed_) {
        // A checkpoint is added only the first time a multiple of step is reached, so repeated
        // updates add none twice; byte 8192 gives units_before_[2].
        if (indexed_ % step == 0 && indexed_ / step == units_before_.size()) {
            units_before_.push_back(units_);
        }
        units_ += utf16_units_of(text[indexed_]);
    }
}

std::size_t Utf16Index::units_at(std::string_view text, std::size_t byte) const {
    byte = std::min({byte, text.size(), indexed_});
    // With exactly 4096 bytes taken in, only checkpoint 0 exists, so the block is clamped to it.
    const std::size_t block = std::min(byte / step, units_before_.size() - 1);
    std::size_t units = units_before_[block];
    for (std::size_t at = block * step; at < byte; ++at)
        units += utf16_units_of(text[at]);
    return units;
}

std::size_t Utf16Index::byte_at(std::string_view text, std::size_t units) const {
    const std::size_t end = std::min(text.size(), indexed_);
    if (units >= units_) return end;
    // units_before_[0] is 0, so upper_bound always returns past the first checkpoint, and block is
    // never negative.
    const auto past = std::upper_bound(units_before_.begin(), units_before_.end(), units);
    const auto block = static_cast<std::size_t>(past - units_before_.begin()) - 1;
    std::size_t at = block * step;
    std::size_t counted = units_before_[block];
    // A block may begin inside a character, whose units are counted before it.
    while (at < end && utf16_units_of(text[at]) == 0)
        ++at;
    while (at < end) {
        const std::size_t width = utf16_units_of(text[at]);
        // Stops before a character that would pass `units`, so an offset inside a surrogate pair
        // gives that character's start.
        if (counted + width > units) break;
        counted += width;
        ++at;
        while (at < end && utf16_units_of(text[at]) == 0)
            ++at;
    }
    return at;
}

}  // namespace vantrel
