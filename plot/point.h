#pragma once

namespace vantrel {

// A canvas position in pixels, x to the right and y downward.
struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

}  // namespace vantrel
