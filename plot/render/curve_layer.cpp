#include "render/curve_layer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

namespace vantrel {
namespace {

constexpr int tile = 16;

}  // namespace

void CurveLayer::reset(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    colours_.clear();
    runs_.clear();
    consumed_.assign(static_cast<std::size_t>(width_), 0);
    pending_first_ = 0;
    pending_last_ = -1;
}

void CurveLayer::add(const std::vector<Point>& points, std::uint32_t colour, int line_width) {
    if (width_ == 0 || height_ == 0) {
        return;
    }
    colours_.push_back(colour);
    runs_.resize(runs_.size() + static_cast<std::size_t>(width_));
    take_columns(trace_curve(points, line_width, width_, height_,
                             runs_.data() + runs_.size() - static_cast<std::size_t>(width_)));
}

void CurveLayer::add(std::span<const ColumnRun> runs, ColumnSpan columns, std::uint32_t colour) {
    if (width_ == 0 || height_ == 0 || runs.size() != static_cast<std::size_t>(width_)) {
        return;
    }
    colours_.push_back(colour);
    runs_.insert(runs_.end(), runs.begin(), runs.end());
    take_columns(columns);
}

// The columns the runs can be in, for composites to know what is left.
void CurveLayer::take_columns(ColumnSpan columns) {
    if (columns.first > columns.last) {
        return;
    }
    pending_first_ = empty() ? columns.first : std::min(pending_first_, columns.first);
    pending_last_ = std::max(pending_last_, columns.last);
}

void CurveLayer::composite_into(const PixelRaster& target) {
    composite_into(target, 0, width_ - 1);
}

void CurveLayer::composite_into(const PixelRaster& target, int first_column, int last_column) {
    composite(target, first_column, last_column, false);
}

void CurveLayer::composite_over(const PixelRaster& target, std::uint32_t background) {
    background_row_.assign(static_cast<std::size_t>(target.width), background);
    composite(target, 0, width_ - 1, true);
}

void CurveLayer::lay_background(const PixelRaster& target, int first_row, int last_row) const {
    for (int y = first_row; y <= last_row; ++y) {
        std::memcpy(target.pixels + static_cast<std::ptrdiff_t>(y) * target.stride,
                    background_row_.data(), background_row_.size() * sizeof(std::uint32_t));
    }
}

void CurveLayer::composite(const PixelRaster& target, int first_column, int last_column,
                           bool with_background) {
    first_column = std::max(first_column, pending_first_);
    last_column = std::min(last_column, pending_last_);
    if (first_column > last_column) {
        if (with_background) {
            lay_background(target, 0, target.height - 1);
        }
        if (empty()) {
            colours_.clear();
            runs_.clear();
            consumed_.assign(static_cast<std::size_t>(width_), 0);
        }
        return;
    }
    const auto columns = static_cast<std::size_t>(last_column - first_column + 1);
    pieces_.clear();
    column_start_.assign(columns + 1, 0);
    for (std::size_t i = 0; i < columns; ++i) {
        column_start_[i] = pieces_.size();
        resolve_column(first_column + static_cast<int>(i));
    }
    column_start_[columns] = pieces_.size();

    if (with_background) {
        write_bands(target, first_column, columns);
    } else {
        write_columns(target, first_column, columns);
    }
    // The columns still holding runs shrink when this composite took one end of them.
    if (first_column == pending_first_) {
        pending_first_ = last_column + 1;
    } else if (last_column == pending_last_) {
        pending_last_ = first_column - 1;
    }
    if (empty()) {
        colours_.clear();
        runs_.clear();
        consumed_.assign(static_cast<std::size_t>(width_), 0);
        pending_first_ = 0;
        pending_last_ = -1;
    }
}

// A thin curve writes few pixels, a few rows in each column: column by column, neighbouring
// columns share their cache lines.
void CurveLayer::write_columns(const PixelRaster& target, int first_column, std::size_t columns) {
    for (std::size_t i = 0; i < columns; ++i) {
        std::uint32_t* column = target.pixels + first_column + static_cast<std::ptrdiff_t>(i);
        for (std::size_t p = column_start_[i]; p < column_start_[i + 1]; ++p) {
            const Piece& piece = pieces_[p];
            std::uint32_t* pixel =
                column + static_cast<std::ptrdiff_t>(piece.first) * target.stride;
            for (int y = piece.first; y <= piece.last; ++y, pixel += target.stride) {
                *pixel = piece.colour;
            }
        }
    }
}

// Laying the background writes every pixel: band by band, so that each band's rows are laid
// and drawn on while they are in the cache.
void CurveLayer::write_bands(const PixelRaster& target, int first_column, std::size_t columns) {
    next_piece_.assign(column_start_.begin(), column_start_.end() - 1);
    for (int y0 = 0; y0 < height_; y0 += tile) {
        const int y1 = std::min(y0 + tile, height_) - 1;
        lay_background(target, y0, y1);
        for (std::size_t i = 0; i < columns; ++i) {
            const int x = first_column + static_cast<int>(i);
            std::size_t& p = next_piece_[i];
            for (; p < column_start_[i + 1] && pieces_[p].first <= y1; ++p) {
                const Piece& piece = pieces_[p];
                const int last = std::min(piece.last, y1);
                for (int y = std::max(piece.first, y0); y <= last; ++y) {
                    target.pixels[static_cast<std::ptrdiff_t>(y) * target.stride + x] =
                        piece.colour;
                }
                if (piece.last > y1) {
                    break;  // the piece goes on in the next tile down
                }
            }
        }
    }
}

// Resolves column x from the topmost curve down: each curve's run, minus the rows of the curves
// above it, gives its pieces, sorted by row at the end. The column's runs are used up.
void CurveLayer::resolve_column(int x) {
    const std::size_t column_begin = pieces_.size();
    covered_.clear();
    // The curves below consumed_[x] were resolved by an earlier composite of this column: each
    // name tag composites its columns between two curves, and there may be thousands of both.
    for (std::size_t curve = colours_.size(); curve-- > consumed_[static_cast<std::size_t>(x)];) {
        ColumnRun& slot =
            runs_[curve * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
        const ColumnRun run = slot;
        slot = ColumnRun{};
        const int first = std::max(run.first, 0);
        const int last = std::min(run.last, height_ - 1);
        if (first > last) {
            continue;
        }
        // The first covered rows that reach the run; with thousands of curves most runs lie
        // wholly under the curves above them.
        const auto from =
            std::lower_bound(covered_.begin(), covered_.end(), first,
                             [](const ColumnRun& c, int row) { return c.last < row; });
        if (from != covered_.end() && from->first <= first && from->last >= last) {
            continue;
        }
        int y = first;
        for (auto c_at = from; c_at != covered_.end(); ++c_at) {
            const ColumnRun& c = *c_at;
            if (c.first > last) {
                break;
            }
            if (c.first > y) {
                pieces_.push_back({y, c.first - 1, colours_[curve]});
            }
            y = c.last + 1;
            if (y > last) {
                break;
            }
        }
        if (y <= last) {
            pieces_.push_back({y, last, colours_[curve]});
        }
        // Merge the run into the covered rows, which stay sorted and apart.
        auto at = std::lower_bound(covered_.begin(), covered_.end(), first,
                                   [](const ColumnRun& c, int row) { return c.last + 1 < row; });
        ColumnRun merged{first, last};
        auto end = at;
        while (end != covered_.end() && end->first <= last + 1) {
            merged.first = std::min(merged.first, end->first);
            merged.last = std::max(merged.last, end->last);
            ++end;
        }
        at = covered_.erase(at, end);
        covered_.insert(at, merged);
    }
    consumed_[static_cast<std::size_t>(x)] = colours_.size();
    std::sort(pieces_.begin() + static_cast<std::ptrdiff_t>(column_begin), pieces_.end(),
              [](const Piece& a, const Piece& b) { return a.first < b.first; });
}

}  // namespace vantrel
