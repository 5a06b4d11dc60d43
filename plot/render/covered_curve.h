#pragma once

#include <cstddef>
#include <vector>

#include "model/canvas_items.h"
#include "render/covered_pixels.h"
#include "render/curve_trace.h"

namespace vantrel {

// Finds whether a curve lies wholly under covered pixels without tracing all of it: its points
// are taken a stretch of columns at a time, and a stretch is done with when a box holding every
// pixel that its segments, and those of its neighbours that reach into its columns, can give
// (bounded from their ends and slopes) is covered. Only the other stretches' columns are traced.
//
// Curves often repeat the one before over most of their points (series that have only just
// come hold the same values): the stretches of those points that were found covered for the
// one before are covered now too, as long as nothing covered was uncovered in between, and so
// are the columns of the others that only shared segments reach.
class CoveredCurve {
  public:
    // Whether every pixel that trace_curve gives the polyline through `points` (x never
    // decreasing, `line_width` wide) on `covered`'s raster of `width` x `height` is covered.
    // Between calls of forget(), `covered` must be one set, on one raster, that only grows.
    bool covers(const CoveredPixels& covered, const std::vector<Point>& points, int line_width,
                int width, int height);
    // Forgets the curves before: for when the covered pixels are reset.
    void forget();

    // Rows and columns, both ends included; empty when left > right.
    struct Box {
        int left = 0;
        int top = 0;
        int right = -1;
        int bottom = -1;
        bool empty() const { return left > right || top > bottom; }
        void take(const Box& other);
    };

  private:
    // The stretch of the segments that end at points first to end - 1; its box and trace
    // depend on points first - 1 to hi - 1 alone (and, when hi is the points' count, on there
    // being no more).
    struct Stretch {
        std::size_t first = 0;
        std::size_t end = 0;
        std::size_t hi = 0;
    };

    // The last curve's points and the reach of each of its segments.
    std::vector<Point> known_;
    std::vector<Box> reach_;
    // Its leading stretches that were found covered since forget(), in order.
    std::vector<Stretch> proven_;
    std::vector<Stretch> earlier_;  // those that the next curve does not share
    int line_width_ = 0;            // of the reaches
    std::vector<ColumnRun> runs_;
};

}  // namespace vantrel
