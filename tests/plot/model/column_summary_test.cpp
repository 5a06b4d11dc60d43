/*
 * Checks that ColumnSummary::update gives the same columns as a summary read straight from a
 * HistoryRing. It does this through random batches of small values, width changes, a zero width,
 * and a history replaced by a larger one. Every result passes through expect_fresh, which walks
 * each column's samples and compares first, last and extremes.
 */
#include "model/column_summary.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace vantrel {
namespace {

// What the summary must hold: each column's samples read straight from the history.
void expect_fresh(const std::vector<ColumnSummary::Column>& columns, const HistoryRing& row,
                  const SampleX& x, int step) {
    // Width w gives w + 1 columns, so w = 50 gives 51. Together they must cover samples 0 to
    // row.size() in order, each starting where the one before ended.
    ASSERT_EQ(columns.size(), static_cast<std::size_t>(x.w) + 1);
    std::size_t next = 0;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const ColumnSummary::Column& column = columns[c];
        ASSERT_EQ(column.begin, next) << "step " << step << " column " << c;
        next = column.end;
        Extremes e;
        for (std::size_t k = column.begin; k < column.end; ++k) {
            ASSERT_EQ(static_cast<std::size_t>(x(k)), c) << "sample " << k << " in column " << c;
            e.add(row.at(k));
        }
        // An empty column has no first, last or extremes, so only its bounds are checked.
        if (column.begin < column.end) {
            ASSERT_EQ(column.first, row.at(column.begin)) << "step " << step << " column " << c;
            ASSERT_EQ(column.last, row.at(column.end - 1)) << "step " << step << " column " << c;
            ASSERT_EQ(column.extremes, e) << "step " << step << " column " << c;
        }
    }
    // The last column must end at the ring's size, so no sample is left out.
    ASSERT_EQ(next, row.size());
}

// Small integer values, so that ties with a leaving extreme are common.
class ColumnSummaryTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ColumnSummaryTest, StaysEqualToAFreshSummaryAsSamplesComeIn) {
    const std::size_t n = GetParam();
    std::mt19937 random(static_cast<unsigned>(n));
    std::uniform_int_distribution<int> value(0, 9), batch(0, 10);
    HistoryRing row(n);
    ColumnSummary summary;
    double w = 50;
    for (int step = 0; step < 400; ++step) {
        // A batch of zero pushes nothing, so the summary is also updated with no new samples.
        for (int i = batch(random); i > 0; --i) {
            row.push(value(random));
        }
        // At steps 96, 193, 290 and 387 the width flips between 50 and 37.
        if (step % 97 == 96) {
            w = w == 50 ? 37 : 50;  // a resize lays the columns out afresh
        }
        const SampleX x(w, n);
        expect_fresh(summary.update(row, x), row, x, step);
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, ColumnSummaryTest, ::testing::Values(120, 333, 1000, 5000));

TEST(ColumnSummaryNoWidth, PutsEverySampleInOneColumn) {
    HistoryRing row(300);
    for (int i = 0; i < 300; ++i) {
        row.push(i % 7);
    }
    ColumnSummary summary;
    // Width zero must give a single column holding all 300 samples, both before and after the push
    // of 9.
    const SampleX x(0, 300);
    expect_fresh(summary.update(row, x), row, x, 0);
    row.push(9);
    expect_fresh(summary.update(row, x), row, x, 1);
}

TEST(ColumnSummaryReplacedHistory, IsComputedAfresh) {
    HistoryRing row(500);
    for (int i = 0; i < 500; ++i) {
        row.push(i % 17);
    }
    ColumnSummary summary;
    summary.update(row, SampleX(40, 500));
    // The summary must be recomputed for this other history of 600, not just extended by one
    // sample as if the ring were unchanged.
    HistoryRing resized(row, 600);
    resized.push(100);  // one push, as a tick would make, but on another history
    const SampleX x(40, 600);
    expect_fresh(summary.update(resized, x), resized, x, 0);
}

}  // namespace
}  // namespace vantrel
