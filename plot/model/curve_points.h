#pragma once

#include <limits>
#include <vector>

#include "model/canvas_items.h"
#include "model/column_summary.h"
#include "model/history_ring.h"
#include "model/value_range.h"

namespace vantrel {

// A sample times its scale that overflows is held at the largest finite double: every finite
// product is drawn where it is, and the range stays finite.
constexpr double scaled_limit = std::numeric_limits<double>::max();

double scaled(double sample, double scale);

// Extremes of a whole history after scaling (a negative scale swaps them).
Extremes scaled_extremes(const HistoryRing& row, double scale);

// The curve of one series on a plot area w x h: sample k of n at x = k * (w / (n - 1)), the
// oldest on the left edge and the newest exactly at x = w. When the history holds more than
// twice w samples, each pixel column gets only its first, smallest, largest and last sample
// (the M4 reduction), which draws the same picture at a cost bounded by the width; `columns`
// keeps what that needs from one redraw to the next.
void curve_points(const HistoryRing& row, double scale, const ValueRange& range, double w, double h,
                  ColumnSummary& columns, std::vector<Point>& out);

}  // namespace vantrel
