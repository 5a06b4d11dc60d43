#include "model/column_summary.h"

#include <algorithm>

namespace vantrel {
namespace {

// Beyond this many new samples a fresh computation costs about the same as the update.
constexpr std::uint64_t most_shifted = 8;

// A long history is far bigger than the caches, and columns lie thousands of samples apart:
// ask for the memory a few columns ahead while one is worked on.
constexpr std::size_t lookahead = 8;

Extremes scan(const HistoryRing& row, std::size_t first, std::size_t last) {
    Extremes e;
    for (std::size_t k = first; k < last; ++k) {
        e.add(row.at(k));
    }
    return e;
}

}  // namespace

const std::vector<ColumnSummary::Column>& ColumnSummary::update(const HistoryRing& row,
                                                                const SampleX& x) {
    const std::uint64_t pushes = row.pushes();
    const bool same_layout = row.id() == ring_id_ && row.size() == n_ && x.w == w_;
    if (!same_layout || pushes < pushes_ || pushes - pushes_ > most_shifted) {
        compute(row, x);
    } else if (pushes > pushes_) {
        shift(row, static_cast<std::size_t>(pushes - pushes_));
    }
    ring_id_ = row.id();
    pushes_ = pushes;
    w_ = x.w;
    n_ = row.size();
    return columns_;
}

// Column c holds the samples whose x, truncated, is c (x is never negative, so truncation is
// floor); the last column, at x = w, holds the newest sample alone.
void ColumnSummary::compute(const HistoryRing& row, const SampleX& x) {
    const auto count = static_cast<std::size_t>(x.w) + 1;
    columns_.resize(count);
    std::size_t k = 0;
    for (std::size_t c = 0; c < count; ++c) {
        if (x.dx > 0) {  // on a plot area of no width, every sample is in column 0
            k = std::max(k, static_cast<std::size_t>(static_cast<double>(c) / x.dx));
        }
        while (k > 0 && static_cast<std::size_t>(x(k - 1)) >= c) {
            --k;
        }
        while (k < x.n && static_cast<std::size_t>(x(k)) < c) {
            ++k;
        }
        columns_[c].begin = k;
        if (c > 0) {
            columns_[c - 1].end = k;
        }
    }
    columns_.back().end = x.n;
    for (std::size_t c = 0; c < count; ++c) {
        if (c + lookahead < count) {
            row.prefetch(columns_[c + lookahead].begin);
        }
        Column& column = columns_[c];
        if (column.begin < column.end) {
            column.first = row.at(column.begin);
            column.last = row.at(column.end - 1);
            column.extremes = row.extremes(column.begin, column.end);
        }
    }
}

// After s new samples, column [b, e) has lost what is now [b - s, b) and gained [e - s, e).
void ColumnSummary::shift(const HistoryRing& row, std::size_t s) {
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        if (c + lookahead < columns_.size()) {
            row.prefetch(columns_[c + lookahead].begin);
        }
        Column& column = columns_[c];
        if (column.begin >= column.end) {
            continue;
        }
        column.first = row.at(column.begin);
        column.last = row.at(column.end - 1);
        // The oldest column's leavers are out of the history: nothing is known of them.
        const bool leavers_known = column.begin >= s && column.end - column.begin > s;
        const Extremes left =
            leavers_known ? scan(row, column.begin - s, column.begin) : Extremes{};
        if (!leavers_known || left.lo <= column.extremes.lo || left.hi >= column.extremes.hi) {
            column.extremes = row.extremes(column.begin, column.end);
        } else {
            column.extremes.add(scan(row, column.end - s, column.end));
        }
    }
}

}  // namespace vantrel
