#pragma once

#include <vector>

#include "model/canvas_items.h"
#include "render/covered_pixels.h"
#include "render/curve_trace.h"

namespace vantrel {

// Finds whether a curve lies wholly under covered pixels without tracing all of it: its points
// are taken a stretch of columns at a time, and a stretch is done with when a box holding every
// pixel that its segments, and those of its neighbours that reach into its columns, can give
// (bounded from their ends and slopes) is covered. Only the other stretches' columns are traced.
// Keeps its scratch between curves.
class CoveredCurve {
  public:
    // Whether every pixel that trace_curve gives the polyline through `points` (x never
    // decreasing, `line_width` wide) on `covered`'s raster of `width` x `height` is covered.
    bool covers(const CoveredPixels& covered, const std::vector<Point>& points, int line_width,
                int width, int height);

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
    std::vector<Box> reach_;  // per segment
    std::vector<ColumnRun> runs_;
};

}  // namespace vantrel
