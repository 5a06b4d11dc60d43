/*
 * Turns zoom, pan and fix requests into a chosen value range. Each request passes through holds
 * before choose replaces the mode and the range, so a refused request leaves both as they were.
 */
#include "model/range_choice.h"

#include <algorithm>
#include <cmath>

namespace vantrel {

bool RangeChoice::zoom(const ValueRange& from, double value, double factor) {
    if (!std::isfinite(value) || !(factor > 0) || !std::isfinite(factor)) {
        return false;
    }
    // Each end keeps its distance from `value` times `factor`: from 0..10 with value 4 and factor
    // 0.5 gives 4 - 2 = 2 to 4 + 3 = 7.
    return choose(Mode::zoomed, value - (value - from.min()) * factor,
                  value + (from.max() - value) * factor);
}

bool RangeChoice::pan(const ValueRange& from, double delta) {
    return std::isfinite(delta) && choose(Mode::zoomed, from.min() + delta, from.max() + delta);
}

bool RangeChoice::fix(double lo, double hi) {
    return choose(Mode::fixed, lo, hi);
}

double RangeChoice::narrowest(double lo, double hi) {
    return std::max(ValueRange::epsilon, relative_narrowest * std::max(std::abs(lo), std::abs(hi)));
}

bool RangeChoice::holds(double lo, double hi) {
    // The difference is checked too, since finite bounds of opposite sign can overflow hi - lo.
    return std::isfinite(lo) && std::isfinite(hi) && std::isfinite(hi - lo) &&
           hi - lo >= narrowest(lo, hi);
}

bool RangeChoice::choose(Mode mode, double lo, double hi) {
    if (!holds(lo, hi)) {
        return false;
    }
    mode_ = mode;
    chosen_ = ValueRange(lo, hi);
    return true;
}

}  // namespace vantrel
