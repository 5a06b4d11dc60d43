/*
 * Runs the plot tick by tick: a record is parsed into the model's own sample, the series table
 * takes it and reports which series went and came, and each series' canvas items, a curve and a
 * name tag, are removed, added and recoloured to match. Drawing follows the value range of the
 * visible series, rebuilds the grid when the range moves and places the curves, at once or in
 * steps bounded by a caller's spent() test. Items are stacked in series order, so lookups pass a
 * running position to at_from and move forward through the stack.
 */
#include "model/plot_model.h"

#include <cmath>
#include <new>

#include "model/curve_points.h"
#include "model/find_nice_range.h"
#include "model/hue_to_hex.h"
#include "model/number_format.h"
#include "model/parse_number.h"
#include "model/str_to_data.h"
#include "model/trim_space.h"

namespace vantrel {

PlotModel::PlotModel(double w, double h) : w_(w), h_(h) {}

PlotModel::PlotModel(double w, double h, std::size_t memory_limit)
    : table_(memory_limit), w_(w), h_(h) {}

// Removed ids keep their order, this tick's first; counts add, and a redraw is due if either tick
// asked for one.
void TickResult::merge(TickResult later) {
    removed.insert(removed.end(), later.removed.begin(), later.removed.end());
    added += later.added;
    sampled = sampled || later.sampled;
}

const PlotData& PlotModel::parse(std::string_view record, std::ostream& out) {
    parser_.parse(record, sample_, out);
    return sample_;
}

TickResult PlotModel::tick(std::string_view message, std::ostream& out) {
    return take(parse(message, out), out);
}

TickResult PlotModel::take(const PlotData& data, std::ostream& out) {
    TableChange change = table_.update(data, out);
    TickResult result{{}, change.added, change.sampled};
    if (!change.removed.empty()) {
        // In one pass: thousands of series may go at once.
        std::vector<ItemId> ids;
        for (const Series& series : change.removed) {
            ids.push_back(series.curve);
            ids.push_back(series.name_tag);
            result.removed.push_back(series.id);
        }
        items_.remove(std::move(ids));
    }
    // The series added come last.
    items_.reserve(items_.stacked().size() + 2 * change.added);
    // New series are the table's last change.added entries; each gets its curve and then its name
    // tag, which keeps the stack in series order.
    for (std::size_t i = table_.size() - change.added; i < table_.size(); ++i) {
        Series& series = table_.series()[i];
        series.curve = items_.add(curve_item());
        series.name_tag = items_.add(name_tag_item(series.label));
    }
    // Hues depend on the series count, so every series is recoloured when any is added.
    if (change.added > 0) {
        recolour();
    }
    return result;
}

bool PlotModel::draw(bool paused, std::ostream& out) {
    DrawStep step;
    // A fresh step begins a draw, and a spent() that never says stop places every curve in this
    // one call.
    return draw(paused, out, step, [] { return false; });
}

bool PlotModel::draw(bool paused, std::ostream& out, DrawStep& step,
                     const std::function<bool()>& spent) {
    if (step.done) {
        if (table_.size() == 0 || paused) {
            return false;
        }
        // follow_range() runs in every mode, keeping the followed range current behind a user's
        // range; only in automatic mode does a move rebuild the grid, and an empty grid ends the
        // draw here with step.done still set.
        if (follow_range() && choice_.mode() == RangeChoice::Mode::automatic &&
            !rebuild_grid(out)) {
            return true;
        }
        step = {0, 0, false};
    }
    step.done = place_curves(step, spent);
    return true;
}

bool PlotModel::follow_range() {
    Extremes all;
    for (const Series& series : table_.series()) {
        if (!series.hidden) {
            all.add(scaled_extremes(series.history, series.scale));
        }
    }
    // With every series hidden there is nothing to follow.
    return all.lo <= all.hi && range_.follow(all.lo, all.hi);
}

bool PlotModel::zoom(double row, double factor) {
    if (!(h_ > 2 * disp_pad)) {
        return false;
    }
    return choice_.zoom(range(), value_at(row, range(), h_), factor);
}

bool PlotModel::pan(double rows) {
    if (!(h_ > 2 * disp_pad)) {
        return false;
    }
    const ValueRange& from = range();
    const double share = rows / (h_ - 2 * disp_pad);
    const double span = from.max() - from.min();
    // When the span overflows, as with bounds -1.5e308 and 1.5e308, half of each bound is
    // subtracted and the result doubled: 2 * share * 1.5e308.
    const double delta =
        std::isfinite(span) ? share * span : 2 * share * (from.max() / 2 - from.min() / 2);
    return choice_.pan(from, delta);
}

bool PlotModel::fix_range(std::string_view min_text, std::string_view max_text, std::ostream& out) {
    const std::string_view texts[] = {trim_space(min_text), trim_space(max_text)};
    double bounds[2] = {0, 0};
    // The first text that is no number is reported and ends the call, leaving the range as it was.
    for (int k = 0; k < 2; ++k) {
        const std::optional<double> value = parse_decimal(texts[k]);
        if (!value) {
            out << "could not read the range's " << (k == 0 ? "minimum" : "maximum") << " from '"
                << texts[k] << "'" << std::endl;
            return false;
        }
        bounds[k] = *value;
    }
    if (!choice_.fix(bounds[0], bounds[1])) {
        // The report gives the narrowest width RangeChoice allows for these bounds, to four
        // significant digits.
        out << "range " << format_shortest(bounds[0]) << " to " << format_shortest(bounds[1])
            << " refused: the maximum must lie at least "
            << format_general(RangeChoice::narrowest(bounds[0], bounds[1]), 4)
            << " above the minimum" << std::endl;
        return false;
    }
    return true;
}

bool PlotModel::set_hidden(SeriesId id, bool hidden) {
    for (Series& series : table_.series()) {
        if (series.id == id) {
            const bool changed = series.hidden != hidden;
            series.hidden = hidden;
            return changed;
        }
    }
    return false;
}

void PlotModel::show_view_change(bool paused, const ShownHistory* held, std::ostream& out) {
    if (!paused && choice_.mode() == RangeChoice::Mode::automatic) {
        follow_range();
    }
    // The grid is rebuilt even while paused or under a user's range; an empty grid leaves the
    // curves as they are.
    if (!rebuild_grid(out)) {
        return;
    }
    if (!paused) {
        place_curves();
    } else {
        place_held(held, out);
    }
}

void PlotModel::on_resize(double w, double h, bool paused, std::ostream& out) {
    w_ = w;
    h_ = h;
    if (rebuild_grid(out)) {
        draw(paused, out);
    }
}

void PlotModel::set_history(std::string_view entry_text, std::ostream& out) {
    table_.set_history(entry_text, out);
}

void PlotModel::rescale(const std::vector<std::string>& entry_texts, std::ostream& out) {
    table_.rescale(entry_texts, out);
}

std::string PlotModel::scale_text(std::size_t series) const {
    return scale_text_of(table_.scale(series));
}

std::string PlotModel::scale_text_of(double scale) {
    return format_general(scale, 6);
}

bool PlotModel::rebuild_grid(std::ostream& out) {
    // In one pass: one at a time, each would move every series' items stacked above it.
    items_.remove(std::move(temp_tags_));
    // temp_tags_ was moved from, so it is cleared before reuse.
    temp_tags_.clear();
    const ValueRange& shown = range();
    for (double y : find_nice_range(shown.min(), shown.max(), out)) {
        // A grid value within epsilon of zero becomes exactly zero, so it draws as the zero line
        // and its label reads "0".
        if (std::abs(y) < ValueRange::epsilon) {
            y = 0;
        }
        const double row = disp(y, shown, h_);
        temp_tags_.push_back(items_.add(
            line_item(y == 0 ? zero_line_colour : grid_line_colour, {0, row}, {w_, row})));
        temp_tags_.push_back(
            items_.add(text_item(format_general(y, 4), grid_label_colour,
                                 {grid_label_x, std::trunc(row)}, CanvasItem::Anchor::west)));
    }
    return !temp_tags_.empty();
}

void PlotModel::place_curves() {
    DrawStep step{0, 0, false};
    place_curves(step, [] { return false; });
}

bool PlotModel::place_curves(DrawStep& step, const std::function<bool()>& spent) {
    constexpr std::size_t series_per_look = 16;
    const ValueRange& shown = range();
    SeriesList& all = table_.series();
    while (step.series < all.size()) {
        // The series' items are stacked in series order.
        Series& series = all[step.series++];
        // step.item carries where the last series' items were found, so each search starts there.
        CanvasItem& curve = items_.at_from(series.curve, step.item);
        CanvasItem& name_tag = items_.at_from(series.name_tag, step.item);
        if (series.hidden) {
            curve.points.clear();
            name_tag.points.clear();
        } else {
            curve_points(series.history, series.scale, shown, w_, h_, series.columns, curve.points);
            // The name tag sits at the right edge, moved by textoffset, on the row of the series'
            // newest scaled value.
            name_tag.points = {
                {w_ + textoffset.x,
                 disp(scaled(series.history.newest(), series.scale), shown, h_) + textoffset.y}};
        }
        // spent() is asked after every 16th series and never after the last, so a draw whose
        // curves are all placed returns true; with 40 series it is asked after series 16 and 32.
        if (step.series % series_per_look == 0 && step.series < all.size() && spent()) {
            return false;
        }
    }
    return true;
}

void PlotModel::place_held(const ShownHistory* held_or_none, std::ostream& out) {
    const ValueRange& shown = range();
    const ShownHistory none;
    // Without held samples an empty history is used, so no visible series is placed.
    const ShownHistory& held = held_or_none != nullptr ? *held_or_none : none;
    // Both are in series order, and series made since drawing stopped come last.
    std::size_t next = 0;
    std::size_t at = 0;
    for (Series& series : table_.series()) {
        CanvasItem& curve = items_.at_from(series.curve, at);
        CanvasItem& name_tag = items_.at_from(series.name_tag, at);
        if (series.hidden) {
            curve.points.clear();
            name_tag.points.clear();
            continue;
        }
        // The held ids are searched from just after the last match, as both lists run in series
        // order; a series not held keeps its points, and next stays put.
        std::size_t k = next;
        while (k < held.ids.size() && held.ids[k] != series.id) {
            ++k;
        }
        if (k == held.ids.size()) {
            continue;
        }
        next = k + 1;
        const std::vector<double>& samples = held.rows[k];
        // Fewer than two held samples leave the curve's points as they were.
        if (samples.size() < 2) {
            continue;
        }
        try {
            // The held samples go into a ring of their exact size and are placed with a fresh
            // column summary, the way curve_points takes live histories.
            HistoryRing row(samples.size());
            for (const double sample : samples) {
                row.push(sample);
            }
            ColumnSummary columns;
            curve_points(row, held.scales[k], shown, w_, h_, columns, curve.points);
        } catch (const std::bad_alloc& failure) {
            // A failed allocation is reported and stops placing; the series after it are not
            // placed.
            out << "curves not placed while paused: " << failure.what() << std::endl;
            return;
        }
        name_tag.points = {
            {w_ + textoffset.x,
             disp(scaled(samples.back(), held.scales[k]), shown, h_) + textoffset.y}};
    }
}

void PlotModel::recolour() {
    const std::size_t m = table_.size();
    // Hues are spread evenly round the circle, so 4 series get 0, 0.25, 0.5 and 0.75; m is at
    // least 1, as take() calls this only after adding.
    const double spacing = 1.0 / static_cast<double>(m);
    std::size_t at = 0;
    for (std::size_t i = 0; i < m; ++i) {
        const std::string colour = hue_to_hex(static_cast<double>(i) * spacing);
        const Series& series = table_.series()[i];
        items_.at_from(series.curve, at).colour = colour;
        items_.at_from(series.name_tag, at).colour = colour;
    }
}

}  // namespace vantrel
