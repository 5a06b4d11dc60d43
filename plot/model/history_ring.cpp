/*
 * Keeps samples in a ring whose slot head_ holds the oldest, so push overwrites that slot and
 * advances head_. refresh_block then updates that block's leaf and walks up only while an ancestor
 * changes. Queries take logical indices, map them to slots with physical, and split a range in two
 * where it wraps past the buffer's end. physical_extremes scans the partial blocks at each end and
 * combines the whole blocks between them from the tree.
 */
#include "model/history_ring.h"

#include <algorithm>
#include <atomic>

namespace vantrel {
namespace {

// Even a length of 0 gets one block, so tree_ has two nodes and extremes() can read tree_[1]; 40
// samples in blocks of 16 give 3.
std::size_t blocks_for(std::size_t length, std::size_t block) {
    return std::max<std::size_t>(1, (length + block - 1) / block);
}

}  // namespace

HistoryRing::HistoryRing(std::size_t length)
    : samples_(length, 0.0),
      // All zeros, so every block's extremes are too; the empty history's are the empty set's.
      tree_(2 * blocks_for(length, block), length > 0 ? Extremes{0, 0} : Extremes{}) {}

// From 5 samples into 3 keeps the newest three; into 8 puts all five in slots 3..7 behind three
// zeros. head_ starts at 0, so slots are logical indices.
HistoryRing::HistoryRing(const HistoryRing& from, std::size_t length)
    : samples_(length, 0.0), tree_(2 * blocks_for(length, block)) {
    const std::size_t kept = std::min(length, from.size());
    const std::size_t skipped = from.size() - kept;
    for (std::size_t k = 0; k < kept; ++k) {
        samples_[length - kept + k] = from.at(skipped + k);
    }
    build_tree();
}

void HistoryRing::push(double value) {
    // An empty ring takes nothing, not even a count in pushes_.
    if (samples_.empty()) {
        return;
    }
    ++pushes_;
    samples_[head_] = value;
    refresh_block(head_ / block);
    head_ = physical(1);
}

std::span<const double> HistoryRing::older_run() const {
    return std::span<const double>(samples_).subspan(head_);
}

std::span<const double> HistoryRing::newer_run() const {
    return std::span<const double>(samples_).first(head_);
}

Extremes HistoryRing::extremes(std::size_t first, std::size_t last) const {
    if (first >= last) {
        return {};
    }
    const std::size_t begin = physical(first);
    // Mapping last - 1 rather than last keeps a range that reaches the newest sample from wrapping
    // to slot 0: with 10 slots and head_ 7, [0, 5) becomes slots [7, 10) and [0, 2).
    const std::size_t end = physical(last - 1) + 1;
    if (begin < end) {
        return physical_extremes(begin, end);
    }
    Extremes e = physical_extremes(begin, samples_.size());
    e.add(physical_extremes(0, end));
    return e;
}

std::uint64_t HistoryRing::next_id() {
    // Ids start at 1 and the counter is shared by all threads, so no two histories get the same
    // one.
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

std::size_t HistoryRing::bytes_for(std::size_t length) {
    return length * sizeof(double) + 2 * blocks_for(length, block) * sizeof(Extremes);
}

std::size_t HistoryRing::bytes_held() const {
    return samples_.capacity() * sizeof(double) + tree_.capacity() * sizeof(Extremes);
}

Extremes HistoryRing::scan(std::size_t first, std::size_t last) const {
    Extremes e;
    for (std::size_t i = first; i < last; ++i) {
        e.add(samples_[i]);
    }
    return e;
}

Extremes HistoryRing::physical_extremes(std::size_t first, std::size_t last) const {
    const std::size_t first_block = first / block;
    const std::size_t last_block = (last - 1) / block;
    if (first_block == last_block) {
        return scan(first, last);
    }
    Extremes e = scan(first, (first_block + 1) * block);
    e.add(scan(last_block * block, last));
    std::size_t l = blocks() + first_block + 1;
    std::size_t r = blocks() + last_block;
    for (; l < r; l /= 2, r /= 2) {
        if (l % 2 == 1) {
            e.add(tree_[l++]);
        }
        if (r % 2 == 1) {
            e.add(tree_[--r]);
        }
    }
    return e;
}

void HistoryRing::refresh_block(std::size_t b) {
    std::size_t node = blocks() + b;
    Extremes e = scan(b * block, std::min((b + 1) * block, samples_.size()));
    if (tree_[node] == e) {
        return;
    }
    tree_[node] = e;
    // An ancestor whose value does not change leaves all the ones above it as they were.
    for (node /= 2; node >= 1; node /= 2) {
        Extremes parent = tree_[2 * node];
        parent.add(tree_[2 * node + 1]);
        if (tree_[node] == parent) {
            return;
        }
        tree_[node] = parent;
    }
}

void HistoryRing::build_tree() {
    for (std::size_t b = 0; b < blocks(); ++b) {
        tree_[blocks() + b] =
            scan(std::min(b * block, samples_.size()), std::min((b + 1) * block, samples_.size()));
    }
    for (std::size_t node = blocks() - 1; node >= 1; --node) {
        tree_[node] = tree_[2 * node];
        tree_[node].add(tree_[2 * node + 1]);
    }
}

}  // namespace vantrel
