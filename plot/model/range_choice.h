#pragma once

#include "model/value_range.h"

namespace vantrel {

// Who sets the plot's value range: the data (automatic: the followed range is shown), or the
// user, who has zoomed or panned it with the mouse or fixed it to two bounds. A range the user
// chose holds, whatever the data do, until it is given back to the data.
//
// A chosen range is finite, no wider than the doubles reach, and at least `narrowest` wide, so
// that its grid can always be found and its ends told apart.
class RangeChoice {
  public:
    enum class Mode { automatic, zoomed, fixed };

    // Below this share of its largest bound a range's grid steps would come near the doubles'
    // own spacing.
    static constexpr double relative_narrowest = 1e-12;

    Mode mode() const { return mode_; }
    // The range shown: `followed` while automatic, the chosen one otherwise.
    const ValueRange& shown(const ValueRange& followed) const {
        return mode_ == Mode::automatic ? followed : chosen_;
    }

    // `from` (the range shown) times `factor` (below 1 zooms in) around `value`, which stays on
    // its row. False, changing nothing, when the result is no range this can hold.
    bool zoom(const ValueRange& from, double value, double factor);
    // `from` moved up by `delta`.
    bool pan(const ValueRange& from, double delta);
    // Holds lo..hi.
    bool fix(double lo, double hi);
    // Gives the range back to the data.
    void release() { mode_ = Mode::automatic; }

    // The smallest width a range around lo..hi may have.
    static double narrowest(double lo, double hi);
    // Whether lo..hi is a range this can hold.
    static bool holds(double lo, double hi);

  private:
    bool choose(Mode mode, double lo, double hi);

    Mode mode_ = Mode::automatic;
    ValueRange chosen_;
};

}  // namespace vantrel
