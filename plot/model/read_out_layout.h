#pragma once

#include <cstddef>
#include <vector>

#include "model/canvas_items.h"

namespace vantrel {

// The read-out's texts in a box beside the cursor, in as many columns as the canvas's height
// needs, the box kept inside the canvas.
struct ReadOutGrid {
    static constexpr double padding = 4;      // inside the box, around the texts
    static constexpr double column_gap = 12;  // between columns of texts
    static constexpr double cursor_gap = 8;   // between the cursor and the box

    std::size_t rows = 0;
    std::size_t columns = 0;
    double max_text_width = 0;  // texts wider than this must be shortened to it
};

struct ReadOutLayout {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    std::vector<Point> text_at;  // each text's top left, filling column after column
};

// How `lines` texts `line_height` high are set out on a canvas of canvas_w x canvas_h.
ReadOutGrid read_out_grid(std::size_t lines, double line_height, double canvas_w, double canvas_h);

// The box for texts of `text_widths` (each at most grid.max_text_width): right of the cursor at
// `cursor_x`, or left of it where the right side has no room, centred on `mouse_y`, and moved
// as little as needed to lie inside the canvas.
ReadOutLayout lay_out_read_out(const ReadOutGrid& grid, const std::vector<double>& text_widths,
                               double line_height, double cursor_x, double mouse_y, double canvas_w,
                               double canvas_h);

}  // namespace vantrel
