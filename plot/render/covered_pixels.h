#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "render/curve_trace.h"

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
    // Whether rows first to last of column x are all covered, or (`set`) covers them.
    bool column_covers(int x, int first, int last) const;
    void cover_column(int x, int first, int last);

    int width_ = 0;
    int height_ = 0;
    // Column by column, since a curve covers a run of rows in each column.
    std::size_t words_ = 0;  // per column
    std::vector<std::uint64_t> bits_;
};

}  // namespace vantrel
