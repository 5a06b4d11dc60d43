/*
 * Checks HistoryRing, a fixed-length ring of samples that starts full of zeros. Each push becomes
 * the newest sample and drops the oldest, and the ring answers min and max queries over all or
 * part of its samples. Constructing from another ring with a new length resizes it, and two runs
 * expose the stored samples split where the ring wraps. Extremes are checked against a plain scan
 * after every push.
 */
#include "model/history_ring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace vantrel {
namespace {

// Reads the samples through at, from index 0 (the oldest) to the newest.
std::vector<double> contents(const HistoryRing& ring) {
    std::vector<double> out;
    for (std::size_t k = 0; k < ring.size(); ++k) {
        out.push_back(ring.at(k));
    }
    return out;
}

TEST(HistoryRing, StartsWithZerosAndShiftsInNewestSamples) {
    HistoryRing ring(4);
    EXPECT_EQ(contents(ring), (std::vector<double>{0, 0, 0, 0}));
    for (double v : {1, 2, 3, 4, 5, 6}) {
        ring.push(v);
    }
    EXPECT_EQ(contents(ring), (std::vector<double>{3, 4, 5, 6}));
    EXPECT_EQ(ring.newest(), 6);
    // The older run followed by the newer run must give the same order as reading through at.
    std::vector<double> runs(ring.older_run().begin(), ring.older_run().end());
    runs.insert(runs.end(), ring.newer_run().begin(), ring.newer_run().end());
    EXPECT_EQ(runs, contents(ring));
}

TEST(HistoryRing, ResizingKeepsNewestOrPadsOldestSideWithZeros) {
    HistoryRing ring(5);
    for (double v : {1, 2, 3, 4, 5, 6, 7}) {
        ring.push(v);
    }
    // Shrinking keeps the newest samples, and growing pads zeros on the oldest side. Those zeros
    // count in the extremes, so the longer ring's minimum is 0.
    const HistoryRing shorter(ring, 2);
    EXPECT_EQ(contents(shorter), (std::vector<double>{6, 7}));
    const HistoryRing longer(ring, 8);
    EXPECT_EQ(contents(longer), (std::vector<double>{0, 0, 0, 3, 4, 5, 6, 7}));
    EXPECT_EQ(longer.extremes(), (Extremes{0, 7}));
    EXPECT_EQ(shorter.extremes(), (Extremes{6, 7}));
}

// Lengths around the block size and wrap positions all over the ring: every range query must
// agree with a plain scan of the samples.
class HistoryRingExtremes : public ::testing::TestWithParam<std::size_t> {};

TEST_P(HistoryRingExtremes, AgreeWithAScanForEveryRangeAndWrap) {
    const std::size_t length = GetParam();
    HistoryRing ring(length);
    std::mt19937 random(static_cast<unsigned>(length));
    std::uniform_real_distribution<double> value(-100, 100);
    // Three times the length plus seven pushes carries the write position past every slot several
    // times.
    for (std::size_t step = 0; step < 3 * length + 7; ++step) {
        ring.push(value(random));
        const std::vector<double> samples = contents(ring);
        const auto [lo, hi] = std::minmax_element(samples.begin(), samples.end());
        ASSERT_EQ(ring.extremes(), (Extremes{*lo, *hi})) << "step " << step;
        // Bounds are half-open indices from 0 to length; equal bounds make an empty range and are
        // skipped.
        std::uniform_int_distribution<std::size_t> index(0, length);
        for (int query = 0; query < 8; ++query) {
            std::size_t first = index(random), last = index(random);
            if (first > last) {
                std::swap(first, last);
            }
            if (first == last) {
                continue;
            }
            const auto [qlo, qhi] =
                std::minmax_element(samples.begin() + first, samples.begin() + last);
            ASSERT_EQ(ring.extremes(first, last), (Extremes{*qlo, *qhi}))
                << "step " << step << " range " << first << ".." << last;
        }
    }
}

// Lengths cluster around 16 and 32 and include small, odd and large sizes.
INSTANTIATE_TEST_SUITE_P(Lengths, HistoryRingExtremes,
                         ::testing::Values(2, 3, 15, 16, 17, 31, 33, 100, 257, 1000));

TEST(HistoryRing, ExtremeLeavingTheHistoryIsForgotten) {
    HistoryRing ring(40);
    ring.push(1000);
    for (int i = 0; i < 39; ++i) {
        ring.push(1);
    }
    EXPECT_EQ(ring.extremes().hi, 1000);
    // The 40th push of 1 evicts the 1000, and the maximum must drop with it.
    ring.push(1);
    EXPECT_EQ(ring.extremes(), (Extremes{1, 1}));
}

}  // namespace
}  // namespace vantrel
