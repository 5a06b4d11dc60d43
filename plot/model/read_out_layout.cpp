/*
 * Lays out the read-out in two steps. read_out_grid chooses rows, columns and the widest a text
 * may be from the canvas size alone. lay_out_read_out then takes the measured text widths, sizes
 * the box, places it beside the cursor and gives each text its top-left corner, filling column
 * after column.
 */
#include "model/read_out_layout.h"

#include <algorithm>
#include <cmath>

namespace vantrel {

ReadOutGrid read_out_grid(std::size_t lines, double line_height, double canvas_w, double canvas_h) {
    ReadOutGrid grid;
    if (lines == 0 || !(line_height > 0)) {
        return grid;
    }
    const double room = std::floor((canvas_h - 2 * ReadOutGrid::padding) / line_height);
    // Room below one line is raised to one, so a canvas too short for a single line still gets a
    // grid of one row per column.
    const auto fit = static_cast<std::size_t>(std::clamp(room, 1.0, static_cast<double>(lines)));
    // With 10 lines and room for 7, fit is 7 and 2 columns are needed, which the next line evens
    // out to 5 rows rather than 7 and 3.
    grid.columns = (lines + fit - 1) / fit;
    // The fewest rows that still need no more columns, so that the columns come out even.
    grid.rows = (lines + grid.columns - 1) / grid.columns;
    const auto columns = static_cast<double>(grid.columns);
    grid.max_text_width = std::max(
        0.0,
        (canvas_w - 2 * ReadOutGrid::padding - (columns - 1) * ReadOutGrid::column_gap) / columns);
    return grid;
}

ReadOutLayout lay_out_read_out(const ReadOutGrid& grid, const std::vector<double>& text_widths,
                               double line_height, double cursor_x, double mouse_y, double canvas_w,
                               double canvas_h) {
    ReadOutLayout layout;
    if (grid.rows == 0) {
        return layout;
    }
    std::vector<double> column_widths(grid.columns, 0.0);
    for (std::size_t i = 0; i < text_widths.size(); ++i) {
        // Text i sits in column i / rows, so each column takes the width of its widest text,
        // capped at max_text_width.
        double& width = column_widths[i / grid.rows];
        width = std::max(width, std::min(text_widths[i], grid.max_text_width));
    }
    layout.width = 2 * ReadOutGrid::padding;
    for (const double width : column_widths) {
        layout.width += width;
    }
    layout.width += static_cast<double>(grid.columns - 1) * ReadOutGrid::column_gap;
    layout.height = 2 * ReadOutGrid::padding + static_cast<double>(grid.rows) * line_height;

    const double right_side = cursor_x + ReadOutGrid::cursor_gap;
    const double left_side = cursor_x - ReadOutGrid::cursor_gap - layout.width;
    // The box goes right of the cursor when it fits there, or when the left side would start off
    // the canvas. Otherwise it goes left.
    layout.left = right_side + layout.width <= canvas_w || left_side < 0 ? right_side : left_side;
    // When the box is wider than the canvas, min gives a negative left and max pins it to 0.
    layout.left = std::max(0.0, std::min(layout.left, canvas_w - layout.width));
    layout.top = std::max(0.0, std::min(mouse_y - layout.height / 2, canvas_h - layout.height));

    double x = layout.left + ReadOutGrid::padding;
    for (std::size_t i = 0; i < text_widths.size(); ++i) {
        const std::size_t row = i % grid.rows;
        if (i > 0 && row == 0) {
            // At the first text of each new column, x moves on by the previous column's width and
            // the gap.
            x += column_widths[i / grid.rows - 1] + ReadOutGrid::column_gap;
        }
        layout.text_at.push_back(
            {x, layout.top + ReadOutGrid::padding + static_cast<double>(row) * line_height});
    }
    return layout;
}

}  // namespace vantrel
