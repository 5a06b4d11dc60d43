#include "curve_layer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

namespace vantrel {
namespace {

// std::floor and std::ceil are library calls on baseline x86-64. Moved to positive numbers, a
// truncation is a floor: one conversion, without the compare and adjust that a negative number
// would need. Arguments are clamped near the layer first, well within +-offset (a layer is far
// narrower than four million pixels); the offset keeps them to about a billionth of a pixel.
constexpr int floor_offset = 1 << 22;

int floor_int(double v) {
    return static_cast<int>(v + floor_offset) - floor_offset;
}
int ceil_int(double v) {
    return floor_offset - static_cast<int>(floor_offset - v);
}

// Liang-Barsky: trims the segment a-b to the box; false when nothing of it is inside.
bool clip(Point& a, Point& b, double x_lo, double y_lo, double x_hi, double y_hi) {
    double t0 = 0;
    double t1 = 1;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - x_lo, x_hi - a.x, a.y - y_lo, y_hi - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) {
                return false;
            }
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) {
            return false;
        }
    }
    const Point start = a;
    a = {start.x + t0 * dx, start.y + t0 * dy};
    b = {start.x + t1 * dx, start.y + t1 * dy};
    return true;
}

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
    runs_.resize(runs_.size() + static_cast<std::size_t>(width_), Run{INT_MAX, INT_MIN});
    const double margin = line_width + 1;
    const double x_lo = -margin, y_lo = -margin;
    const double x_hi = width_ + margin, y_hi = height_ + margin;
    const auto inside = [&](const Point& p) {
        return p.x >= x_lo && p.x <= x_hi && p.y >= y_lo && p.y <= y_hi;
    };
    for (std::size_t i = 1; i < points.size(); ++i) {
        Point a = points[i - 1];
        Point b = points[i];
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double length = std::sqrt(dx * dx + dy * dy);
        if (length == 0) {
            continue;
        }
        // Square caps: each end reaches half the width beyond its point, which also fills the
        // joins between segments.
        const double reach = line_width * 0.5 / length;
        a = {a.x - dx * reach, a.y - dy * reach};
        b = {b.x + dx * reach, b.y + dy * reach};
        if (!(inside(a) && inside(b)) && !clip(a, b, x_lo, y_lo, x_hi, y_hi)) {
            continue;
        }
        // Measured along the minor axis, the band is line_width / cos(angle) across, and
        // cos(angle) is the major axis's share of the length.
        if (std::abs(dy) > std::abs(dx)) {
            add_steep(a, b, line_width * length / (2 * std::abs(dy)));
        } else {
            add_flat(a, b, line_width * length / (2 * std::abs(dx)));
        }
    }
    // The columns the runs can be in, for composites to know what is left.
    if (points.size() >= 2) {
        const auto [lowest, highest] = std::minmax_element(
            points.begin(), points.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
        const auto column = [&](double x) {
            return static_cast<int>(std::clamp(x, -margin, width_ + margin));
        };
        const int first = std::max(column(lowest->x) - line_width - 2, 0);
        const int last = std::min(column(highest->x) + line_width + 2, width_ - 1);
        pending_first_ = empty() ? first : std::min(pending_first_, first);
        pending_last_ = std::max(pending_last_, last);
    }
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
        Run& slot = runs_[curve * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
        const Run run = slot;
        slot = {INT_MAX, INT_MIN};
        const int first = std::max(run.first, 0);
        const int last = std::min(run.last, height_ - 1);
        if (first > last) {
            continue;
        }
        // The first covered rows that reach the run; with thousands of curves most runs lie
        // wholly under the curves above them.
        const auto from = std::lower_bound(covered_.begin(), covered_.end(), first,
                                           [](const Run& c, int row) { return c.last < row; });
        if (from != covered_.end() && from->first <= first && from->last >= last) {
            continue;
        }
        int y = first;
        for (auto c_at = from; c_at != covered_.end(); ++c_at) {
            const Run& c = *c_at;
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
                                   [](const Run& c, int row) { return c.last + 1 < row; });
        Run merged{first, last};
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

// `column` is within the layer: the callers' loops keep it there. An empty run of rows leaves
// the column as it is, without a branch, which a curve's edge columns would often mispredict.
inline void CurveLayer::cover(int column, int first_row, int last_row) {
    const bool none = first_row > last_row;
    first_row = none ? INT_MAX : first_row;
    last_row = none ? INT_MIN : last_row;
    Run& run =
        runs_[runs_.size() - static_cast<std::size_t>(width_) + static_cast<std::size_t>(column)];
    run.first = std::min(run.first, first_row);
    run.last = std::max(run.last, last_row);
}

// One pixel column at a time: the rows within `half` of the segment's height at the column's
// centre.
void CurveLayer::add_flat(Point a, Point b, double half) {
    if (a.x > b.x) {
        std::swap(a, b);
    }
    const double slope = (b.y - a.y) / (b.x - a.x);
    const int first = std::max(ceil_int(a.x - 0.5), 0);
    const int last = std::min(floor_int(b.x - 0.5), width_ - 1);
    for (int x = first; x <= last; ++x) {
        const double centre = a.y + (x + 0.5 - a.x) * slope;
        cover(x, ceil_int(centre - half - 0.5), ceil_int(centre + half - 0.5) - 1);
    }
}

// The segment's rows take the columns within `half` of its x at each row's centre; for each
// column those rows are one run, found by solving for where the segment enters and leaves it.
void CurveLayer::add_steep(Point a, Point b, double half) {
    if (a.y > b.y) {
        std::swap(a, b);
    }
    const int first_row = std::max(ceil_int(a.y - 0.5), 0);
    const int last_row = std::min(floor_int(b.y - 0.5), height_ - 1);
    if (first_row > last_row) {
        return;
    }
    const double k = (b.x - a.x) / (b.y - a.y);  // x per row, |k| < 1
    const double x_first = a.x + (first_row + 0.5 - a.y) * k;
    const double x_last = a.x + (last_row + 0.5 - a.y) * k;
    const int first_column = ceil_int(std::min(x_first, x_last) - half - 0.5);
    const int last_column = ceil_int(std::max(x_first, x_last) + half - 0.5) - 1;
    // Row n holds column c when c + 0.5 - half < x(n) <= c + 0.5 + half.
    const int from = std::max(first_column, 0);
    const int to = std::min(last_column, width_ - 1);
    if (k == 0) {
        for (int c = from; c <= to; ++c) {
            if (a.x > c + 0.5 - half && a.x <= c + 0.5 + half) {
                cover(c, first_row, last_row);
            }
        }
        return;
    }
    const double rows_per_x = (b.y - a.y) / (b.x - a.x);
    const auto row_at = [&](double x) {
        const double n = a.y - 0.5 + (x - a.x) * rows_per_x;
        return std::clamp(n, first_row - 1.0, last_row + 1.0);
    };
    if (k > 0) {
        for (int c = from; c <= to; ++c) {
            cover(c, std::max(first_row, floor_int(row_at(c + 0.5 - half)) + 1),
                  std::min(last_row, floor_int(row_at(c + 0.5 + half))));
        }
    } else {
        for (int c = from; c <= to; ++c) {
            cover(c, std::max(first_row, ceil_int(row_at(c + 0.5 + half))),
                  std::min(last_row, ceil_int(row_at(c + 0.5 - half)) - 1));
        }
    }
}

}  // namespace vantrel
