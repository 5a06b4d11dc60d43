/*
 * Folds a code point's case through a two-stage table built at compile time from a sorted list of
 * (from, to) pairs. Code points are grouped into blocks of 64. One byte per block picks a row of
 * 64 signed differences, and the result is the code point plus its difference. Row 0 is all zeros,
 * so code points in blocks without a folding map to themselves, as do unlisted points in used
 * blocks.
 */
#include "text/case_folding.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace vantrel {

namespace {

struct Folding {
    char32_t from;
    char32_t to;
};

constexpr Folding foldings[] = {
#include "case_folding_table.inc"
};

constexpr bool sorted() {
    for (std::size_t i = 1; i < std::size(foldings); ++i)
        if (foldings[i - 1].from >= foldings[i].from) return false;
    return true;
}
static_assert(sorted(), "the table lists each code point once, in order");

// Looked up in two stages: the block of 64 code points, then the difference within it. Blocks
// without a folding share the first, all zeros.
constexpr char32_t block_size = 64;
// Any value from here on skips the table and stands for itself.
constexpr char32_t end_of_foldings = foldings[std::size(foldings) - 1].from + 1;
constexpr std::size_t block_slots = (end_of_foldings + block_size - 1) / block_size;

// One row for each distinct block among the entries, plus the shared zero row. Because the entries
// are sorted, a new block shows up as a change from the previous entry's block.
constexpr std::size_t blocks_used() {
    std::size_t count = 1;
    for (std::size_t i = 0; i < std::size(foldings); ++i)
        if (i == 0 || foldings[i].from / block_size != foldings[i - 1].from / block_size) ++count;
    return count;
}

struct Index {
    std::array<std::uint8_t, block_slots> block_of{};
    std::array<std::int32_t, blocks_used() * block_size> difference{};
};
static_assert(blocks_used() <= 256, "a block's number fits in a byte");

constexpr Index build_index() {
    Index index;
    std::size_t used = 0;
    for (std::size_t i = 0; i < std::size(foldings); ++i) {
        const char32_t from = foldings[i].from;
        if (i == 0 || from / block_size != foldings[i - 1].from / block_size) {
            // Rows are numbered from 1 in the order they are first seen, which leaves 0 for the
            // zero row that every untouched block_of slot holds.
            index.block_of[from / block_size] = static_cast<std::uint8_t>(++used);
        }
        // For example, an entry (0x41, 0x61) opening the first used block sets difference[1 * 64 +
        // 1] to 32, and fold_case(0x41) then adds 32.
        index.difference[used * block_size + from % block_size] =
            static_cast<std::int32_t>(foldings[i].to) - static_cast<std::int32_t>(from);
    }
    return index;
}

constexpr Index index = build_index();

}  // namespace

char32_t fold_case(char32_t code) {
    if (code >= end_of_foldings) return code;
    const std::size_t block = index.block_of[code / block_size];
    return static_cast<char32_t>(static_cast<std::int32_t>(code) +
                                 index.difference[block * block_size + code % block_size]);
}

}  // namespace vantrel
