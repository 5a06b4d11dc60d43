#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "curve_trace.h"

namespace vantrel {

// Which pixels of a raster the items above are known to paint opaquely, gathered from the top
// item down: an item whose pixels all lie under them cannot be seen, and need not be drawn.
// Pixels outside the raster are never drawn, so they count as covered.
class CoveredPixels {
  public:
    // A raster of `width` x `height` pixels, nothing covered.
    void reset(int width, int height);

    // Whether every pixel of the box from (left, top) to (right, bottom), both included, is
    // covered.
    bool covers(int left, int top, int right, int bottom) const;
    // Whether every pixel of a traced curve is covered.
    bool covers(std::span<const ColumnRun> runs, ColumnSpan columns) const;

    void cover_row(int row, int from, int to);
    void cover(std::span<const ColumnRun> runs, ColumnSpan columns);

  private:
    bool covered(int x, int y) const {
        return (bits_[row_start(y) + static_cast<std::size_t>(x) / 64] >> (x % 64) & 1) != 0;
    }
    std::size_t row_start(int y) const { return static_cast<std::size_t>(y) * words_; }

    int width_ = 0;
    int height_ = 0;
    std::size_t words_ = 0;  // per row
    std::vector<std::uint64_t> bits_;
};

}  // namespace vantrel
