#pragma once

#include <cstdint>
#include <vector>

#include "point.h"

namespace vantrel {

// A 32-bit pixel buffer owned elsewhere (a QImage's bits, for one).
struct PixelRaster {
    std::uint32_t* pixels;
    int stride;  // pixels from one row to the next
    int width;
    int height;
};

// Draws the polyline through `points`, `line_width` pixels wide and not antialiased: the pixels
// whose centres lie within the band of that width around each segment, measured across its
// major axis, which is how aliased wide lines are drawn. Anything outside the raster is clipped.
// It costs a few nanoseconds per pixel, where a general wide-pen stroker costs microseconds.
void draw_polyline(const PixelRaster& raster, const std::vector<Point>& points,
                   std::uint32_t colour, int line_width);

}  // namespace vantrel
