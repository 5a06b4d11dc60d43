#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace vantrel {

// The smallest and largest of a set of samples; the empty set has lo = +inf, hi = -inf.
struct Extremes {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();

    void add(double value) {
        lo = std::min(lo, value);
        hi = std::max(hi, value);
    }
    void add(const Extremes& other) {
        lo = std::min(lo, other.lo);
        hi = std::max(hi, other.hi);
    }
    friend bool operator==(const Extremes&, const Extremes&) = default;
};

// The history of one series: a fixed number of samples, oldest first, in a ring, so taking a
// sample costs the same at any length. A min/max tree over blocks of samples answers the
// extremes of the whole history in O(1) and of any index range in O(log length).
class HistoryRing {
  public:
    // `length` zeros. Throws std::bad_alloc when the buffers cannot be had.
    explicit HistoryRing(std::size_t length);
    // The newest `length` samples of `from`, with zeros on the oldest side where it is shorter.
    HistoryRing(const HistoryRing& from, std::size_t length);

    // Drops the oldest sample and appends `value` as the newest.
    void push(double value);

    std::size_t size() const { return samples_.size(); }
    // Which history this is: a new one, also a resized copy, gets a new id.
    std::uint64_t id() const { return id_; }
    // Samples pushed since this history was made.
    std::uint64_t pushes() const { return pushes_; }
    // Sample `k` counted from the oldest (0) to the newest (size() - 1).
    double at(std::size_t k) const { return samples_[physical(k)]; }
    double newest() const { return at(size() - 1); }

    // The samples oldest first, as two runs: older then newer.
    std::span<const double> older_run() const;
    std::span<const double> newer_run() const;

    // Asks the processor to fetch the memory that sample `k` and the extremes around it use.
    void prefetch(std::size_t k) const {
        if (k < size()) {
            __builtin_prefetch(&samples_[physical(k)]);
            __builtin_prefetch(&tree_[blocks() + physical(k) / block]);
        }
    }

    Extremes extremes() const { return tree_[1]; }
    // Extremes of samples [first, last), counted from the oldest.
    Extremes extremes(std::size_t first, std::size_t last) const;

    // What a history of `length` samples holds in memory, buffers and tree together.
    static std::size_t bytes_for(std::size_t length);
    std::size_t bytes_held() const;

  private:
    static constexpr std::size_t block = 16;

    std::size_t physical(std::size_t k) const {
        const std::size_t p = head_ + k;
        return p < samples_.size() ? p : p - samples_.size();
    }
    std::size_t blocks() const { return tree_.size() / 2; }
    Extremes scan(std::size_t first, std::size_t last) const;
    Extremes physical_extremes(std::size_t first, std::size_t last) const;
    void refresh_block(std::size_t b);
    void build_tree();

    static std::uint64_t next_id();

    std::uint64_t id_ = next_id();
    std::uint64_t pushes_ = 0;
    std::vector<double> samples_;
    std::size_t head_ = 0;  // slot of the oldest sample, the next one overwritten
    // Bottom-up segment tree: block b's leaf at blocks() + b, node p over nodes 2p and 2p + 1.
    std::vector<Extremes> tree_;
};

}  // namespace vantrel
