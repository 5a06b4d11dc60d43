#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/history_ring.h"

namespace vantrel {

// x of sample k of n on a plot area w pixels wide: k * dx with dx = w / (n - 1), except that the
// newest sits exactly on the right edge, which (n - 1) * dx can miss by a rounding step.
struct SampleX {
    SampleX(double width, std::size_t samples)
        : w(width), dx(width / static_cast<double>(samples - 1)), n(samples) {}

    double operator()(std::size_t k) const { return k + 1 == n ? w : static_cast<double>(k) * dx; }

    double w;
    double dx;
    std::size_t n;
};

// Per pixel column of a long history: which samples fall in it and their first, last, smallest
// and largest value, as the M4 reduction draws them.
//
// A tick shifts every column's samples by one: one leaves at its old end and one comes in at its
// new end. So after a few new samples the summary is brought up to date column by column from
// what it held, reading only the samples at the column's edges, and goes back to the history's
// min/max tree only for a column whose extreme has just left it. Anything else (another history,
// length or width, or many new samples at once) computes it afresh.
class ColumnSummary {
  public:
    struct Column {
        std::size_t begin;  // samples [begin, end), counted from the oldest
        std::size_t end;
        double first;
        double last;
        Extremes extremes;
    };

    // The columns of `row` laid out by `x`, which must span the whole history.
    const std::vector<Column>& update(const HistoryRing& row, const SampleX& x);

  private:
    void compute(const HistoryRing& row, const SampleX& x);
    void shift(const HistoryRing& row, std::size_t pushes);

    std::uint64_t ring_id_ = 0;
    std::uint64_t pushes_ = 0;
    double w_ = -1;
    std::size_t n_ = 0;
    std::vector<Column> columns_;
};

}  // namespace vantrel
