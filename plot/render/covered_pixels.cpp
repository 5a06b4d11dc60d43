#include "covered_pixels.h"

#include <algorithm>

namespace vantrel {
namespace {

// Bits from..to of a word, both included.
std::uint64_t bits_between(int from, int to) {
    const std::uint64_t up_to = to == 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (to + 1)) - 1;
    return up_to & ~((std::uint64_t{1} << from) - 1);
}

}  // namespace

void CoveredPixels::reset(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    words_ = (static_cast<std::size_t>(width_) + 63) / 64;
    bits_.assign(words_ * static_cast<std::size_t>(height_), 0);
}

bool CoveredPixels::covers(int left, int top, int right, int bottom) const {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width_ - 1);
    bottom = std::min(bottom, height_ - 1);
    if (left > right || top > bottom) {
        return true;
    }
    const int first_word = left / 64;
    const int last_word = right / 64;
    for (int y = top; y <= bottom; ++y) {
        const std::uint64_t* row = bits_.data() + row_start(y);
        for (int w = first_word; w <= last_word; ++w) {
            const std::uint64_t wanted =
                bits_between(w == first_word ? left % 64 : 0, w == last_word ? right % 64 : 63);
            if ((row[w] & wanted) != wanted) {
                return false;
            }
        }
    }
    return true;
}

bool CoveredPixels::covers(std::span<const ColumnRun> runs, ColumnSpan columns) const {
    const int first = std::max(columns.first, 0);
    const int last = std::min({columns.last, width_ - 1, static_cast<int>(runs.size()) - 1});
    for (int x = first; x <= last; ++x) {
        const int to = std::min(runs[static_cast<std::size_t>(x)].last, height_ - 1);
        for (int y = std::max(runs[static_cast<std::size_t>(x)].first, 0); y <= to; ++y) {
            if (!covered(x, y)) {
                return false;
            }
        }
    }
    return true;
}

void CoveredPixels::cover_row(int row, int from, int to) {
    from = std::max(from, 0);
    to = std::min(to, width_ - 1);
    if (row < 0 || row >= height_ || from > to) {
        return;
    }
    std::uint64_t* bits = bits_.data() + row_start(row);
    for (int w = from / 64; w <= to / 64; ++w) {
        bits[w] |= bits_between(w == from / 64 ? from % 64 : 0, w == to / 64 ? to % 64 : 63);
    }
}

void CoveredPixels::cover(std::span<const ColumnRun> runs, ColumnSpan columns) {
    const int first = std::max(columns.first, 0);
    const int last = std::min({columns.last, width_ - 1, static_cast<int>(runs.size()) - 1});
    for (int x = first; x <= last; ++x) {
        const std::uint64_t bit = std::uint64_t{1} << (x % 64);
        const int to = std::min(runs[static_cast<std::size_t>(x)].last, height_ - 1);
        for (int y = std::max(runs[static_cast<std::size_t>(x)].first, 0); y <= to; ++y) {
            bits_[row_start(y) + static_cast<std::size_t>(x) / 64] |= bit;
        }
    }
}

}  // namespace vantrel
