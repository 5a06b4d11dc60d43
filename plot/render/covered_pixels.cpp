#include "render/covered_pixels.h"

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
    words_ = (static_cast<std::size_t>(height_) + 63) / 64;
    bits_.assign(words_ * static_cast<std::size_t>(width_), 0);
}

bool CoveredPixels::covers(int left, int top, int right, int bottom) const {
    left = std::max(left, 0);
    right = std::min(right, width_ - 1);
    for (int x = left; x <= right; ++x) {
        if (!column_covers(x, top, bottom)) {
            return false;
        }
    }
    return true;
}

bool CoveredPixels::covers(std::span<const ColumnRun> runs, ColumnSpan columns) const {
    const int first = std::max(columns.first, 0);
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

bool CoveredPixels::column_covers(int x, int first, int last) const {
    first = std::max(first, 0);
    last = std::min(last, height_ - 1);
    if (first > last) {
        return true;
    }
    const std::uint64_t* column = bits_.data() + static_cast<std::size_t>(x) * words_;
    for (int w = first / 64; w <= last / 64; ++w) {
        const std::uint64_t wanted =
            bits_between(w == first / 64 ? first % 64 : 0, w == last / 64 ? last % 64 : 63);
        if ((column[w] & wanted) != wanted) {
            return false;
        }
    }
    return true;
}

void CoveredPixels::cover_column(int x, int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, height_ - 1);
    std::uint64_t* column = bits_.data() + static_cast<std::size_t>(x) * words_;
    for (int w = first / 64; w <= last / 64 && first <= last; ++w) {
        column[w] |=
            bits_between(w == first / 64 ? first % 64 : 0, w == last / 64 ? last % 64 : 63);
    }
}

}  // namespace vantrel
