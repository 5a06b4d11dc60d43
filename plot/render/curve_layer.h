#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/canvas_items.h"
#include "render/curve_trace.h"

namespace vantrel {

// A 32-bit pixel buffer owned elsewhere (a QImage's bits, for one), row after row.
struct PixelRaster {
    std::uint32_t* pixels;
    int stride;  // pixels from one row to the next
    int width;
    int height;
};

// Curves drawn the fast way: each curve is traced as a run of rows per pixel column
// (trace_curve). At composite time each column's runs are resolved from the topmost curve down
// into pieces that do not overlap, so a composite writes each target pixel at most once. Where
// Qt's wide-pen stroker takes about 10 ms for eight curves of a thousand points, this takes well
// under one.
class CurveLayer {
  public:
    // An empty layer of `width` x `height` pixels.
    void reset(int width, int height);

    // Draws the polyline through `points`, whose x never decreases, over what the layer holds.
    void add(const std::vector<Point>& points, std::uint32_t colour, int line_width);
    // The same for a curve already traced on a raster of the layer's size, in `columns`.
    void add(std::span<const ColumnRun> runs, ColumnSpan columns, std::uint32_t colour);

    bool empty() const { return pending_first_ > pending_last_; }
    // The curves whose runs the layer holds, a row of its width each: those added since it was
    // last empty.
    std::size_t curves() const { return colours_.size(); }

    // Puts every curve added since the last composite over `target`, which must be the layer's
    // size, and leaves the layer empty.
    void composite_into(const PixelRaster& target);
    // The same for columns first_column to last_column only: what is about to be painted over
    // those columns goes over these curves, and later curves over it. The other columns keep
    // their curves for a later composite.
    void composite_into(const PixelRaster& target, int first_column, int last_column);
    // What filling `target` with `background` and then compositing every column gives, in one
    // pass over the pixels: each band of rows is laid and then drawn on while in the cache.
    void composite_over(const PixelRaster& target, std::uint32_t background);

  private:
    struct Piece {
        int first;
        int last;
        std::uint32_t colour;
    };

    void take_columns(ColumnSpan columns);
    void resolve_column(int column);
    void composite(const PixelRaster& target, int first_column, int last_column,
                   bool with_background);
    void write_columns(const PixelRaster& target, int first_column, std::size_t columns);
    void write_bands(const PixelRaster& target, int first_column, std::size_t columns);
    void lay_background(const PixelRaster& target, int first_row, int last_row) const;

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> colours_;  // per curve added, bottom first
    int pending_first_ = 0;               // columns that may still hold runs
    int pending_last_ = -1;
    std::vector<ColumnRun> runs_;        // run of curve i in column x at i * width_ + x
    std::vector<std::size_t> consumed_;  // per column: curves below this index are resolved
    // Scratch of resolve_column and composite_into, kept to spare allocations per frame.
    std::vector<ColumnRun> covered_;
    std::vector<Piece> pieces_;              // the resolved pieces of all columns, column by column
    std::vector<std::size_t> column_start_;  // where column x's pieces begin in pieces_
    std::vector<std::size_t> next_piece_;    // per column: first piece not yet written
    std::vector<std::uint32_t> background_row_;  // copied row by row, faster than a fill loop
};

}  // namespace vantrel
