/*
 * Keeps a bitmap of covered pixels stored column by column: each column has words_ 64-bit words,
 * and row r is bit r % 64 of word r / 64. reset sizes the bitmap and clears it, cover_row and
 * cover set bits, and the two covers overloads test a box or a traced curve's per-column runs. The
 * tests and updates first clamp their rows and columns to the raster, so rows and columns outside
 * it count as covered, and an empty range tests true. A row range is split into a partial head
 * word, whole middle words and a partial tail word.
 */
#include "render/covered_pixels.h"

#include <algorithm>

namespace vantrel {
namespace {

// The bits of rows from..to (both within one word, from <= to) in that word.
std::uint64_t bits_between(int from, int to) {
    // Shifting ones left by `from` clears the rows below it, and shifting right by 63 - `to`
    // clears those above it; for example, from 3 to 5 leaves bits 3 to 5. Only the low six bits of
    // each are used, so absolute rows can be passed.
    return (~std::uint64_t{0} << (from & 63)) & (~std::uint64_t{0} >> (63 - (to & 63)));
}

}  // namespace

void CoveredPixels::reset(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    // Rows round up to whole words: a height of 100 takes 2 words per column, and the upper 28
    // bits of the second are never set or tested, since rows are clamped to height - 1.
    words_ = (static_cast<std::size_t>(height_) + 63) / 64;
    bits_.assign(words_ * static_cast<std::size_t>(width_), 0);
}

// A word at a time: a curve's run in a column is a few rows, most often within one word.
inline bool CoveredPixels::column_covers(int x, int first, int last) const {
    first = std::max(first, 0);
    last = std::min(last, height_ - 1);
    if (first > last) {
        // A run that is empty or lies wholly outside the raster counts as covered.
        return true;
    }
    const std::uint64_t* column = bits_.data() + static_cast<std::size_t>(x) * words_;
    const int first_word = first >> 6;
    const int last_word = last >> 6;
    if (first_word == last_word) {
        const std::uint64_t wanted = bits_between(first, last);
        return (column[first_word] & wanted) == wanted;
    }
    const std::uint64_t head = bits_between(first, 63);
    const std::uint64_t tail = bits_between(0, last);
    // For rows 60 to 70, the head is bits 60 to 63 of word 0, the tail is bits 0 to 6 of word 1,
    // and no whole word lies between them.
    if ((column[first_word] & head) != head || (column[last_word] & tail) != tail) {
        return false;
    }
    for (int w = first_word + 1; w < last_word; ++w) {
        if (column[w] != ~std::uint64_t{0}) {
            return false;
        }
    }
    return true;
}

inline void CoveredPixels::cover_column(int x, int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, height_ - 1);
    if (first > last) {
        return;
    }
    std::uint64_t* column = bits_.data() + static_cast<std::size_t>(x) * words_;
    const int first_word = first >> 6;
    const int last_word = last >> 6;
    if (first_word == last_word) {
        column[first_word] |= bits_between(first, last);
        return;
    }
    column[first_word] |= bits_between(first, 63);
    for (int w = first_word + 1; w < last_word; ++w) {
        column[w] = ~std::uint64_t{0};
    }
    column[last_word] |= bits_between(0, last);
}

bool CoveredPixels::covers(int left, int top, int right, int bottom) const {
    left = std::max(left, 0);
    right = std::min(right, width_ - 1);
    top = std::max(top, 0);
    bottom = std::min(bottom, height_ - 1);
    if (left > right || top > bottom) {
        return true;
    }
    // Every column asks for the same rows: the same words and masks.
    const int first_word = top >> 6;
    const int last_word = bottom >> 6;
    // When the box lies within one word, head already ends at bottom and tail is never checked.
    const std::uint64_t head = bits_between(top, first_word == last_word ? bottom : 63);
    const std::uint64_t tail = bits_between(0, bottom);
    const std::uint64_t* column = bits_.data() + static_cast<std::size_t>(left) * words_;
    for (int x = left; x <= right; ++x, column += words_) {
        if ((column[first_word] & head) != head) {
            return false;
        }
        if (first_word == last_word) {
            continue;
        }
        for (int w = first_word + 1; w < last_word; ++w) {
            if (column[w] != ~std::uint64_t{0}) {
                return false;
            }
        }
        if ((column[last_word] & tail) != tail) {
            return false;
        }
    }
    return true;
}

bool CoveredPixels::covers(std::span<const ColumnRun> runs, ColumnSpan columns) const {
    const int first = std::max(columns.first, 0);
    // Runs are indexed by absolute column, so columns beyond the span's length are neither read
    // nor tested.
    const int last = std::min({columns.last, width_ - 1, static_cast<int>(runs.size()) - 1});
    for (int x = first; x <= last; ++x) {
        const ColumnRun& run = runs[static_cast<std::size_t>(x)];
        if (!column_covers(x, run.first, run.last)) {
            return false;
        }
    }
    return true;
}

void CoveredPixels::cover_row(int row, int from, int to) {
    from = std::max(from, 0);
    to = std::min(to, width_ - 1);
    for (int x = from; x <= to; ++x) {
        // Each column gets the single bit of this row.
        cover_column(x, row, row);
    }
}

void CoveredPixels::cover(std::span<const ColumnRun> runs, ColumnSpan columns) {
    const int first = std::max(columns.first, 0);
    const int last = std::min({columns.last, width_ - 1, static_cast<int>(runs.size()) - 1});
    for (int x = first; x <= last; ++x) {
        cover_column(x, runs[static_cast<std::size_t>(x)].first,
                     runs[static_cast<std::size_t>(x)].last);
    }
}

}  // namespace vantrel
