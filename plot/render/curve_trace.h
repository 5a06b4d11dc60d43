#pragma once

#include <climits>
#include <cstddef>
#include <vector>

#include "model/canvas_items.h"

namespace vantrel {

// The rows a curve covers in one pixel column, first to last; empty when first > last.
struct ColumnRun {
    int first = INT_MAX;
    int last = INT_MIN;
};

// Columns first to last; none when first > last.
struct ColumnSpan {
    int first = 0;
    int last = -1;
};

// Traces the polyline through `points`, whose x never decreases, `line_width` pixels wide, on a
// raster of `width` x `height` pixels: widens runs[x] (one per column) to take the rows the
// curve covers in column x. A plot curve runs left to right, so within each pixel column it
// covers one run of rows, found from the segments in time bounded by the columns they cross,
// not by their pixels.
//
// A segment covers the pixels whose centres lie within a band `line_width` wide across the
// segment (measured along the minor axis and widened by the slope), with square caps reaching
// half the width beyond each end: the pixels an aliased wide pen covers. Returns the columns the
// runs can be in.
ColumnSpan trace_curve(const std::vector<Point>& points, int line_width, int width, int height,
                       ColumnRun* runs);

// What trace_curve does for the segments that end at points first_point to end_point - 1 only
// (the segment from point i - 1 to point i for each such i).
void trace_segments(const std::vector<Point>& points, std::size_t first_point,
                    std::size_t end_point, int line_width, int width, int height, ColumnRun* runs);

}  // namespace vantrel
