#include "model/plot_model.h"

#include <cmath>

#include "model/curve_points.h"
#include "model/find_nice_range.h"
#include "model/hue_to_hex.h"
#include "model/number_format.h"
#include "model/str_to_data.h"

namespace vantrel {

PlotModel::PlotModel(double w, double h) : w_(w), h_(h) {}

PlotModel::PlotModel(double w, double h, std::size_t memory_limit)
    : table_(memory_limit), w_(w), h_(h) {}

void TickResult::merge(TickResult later) {
    removed.insert(removed.end(), later.removed.begin(), later.removed.end());
    added += later.added;
    sampled = sampled || later.sampled;
}

PlotData PlotModel::parse(std::string_view record, std::ostream& out) {
    return str_to_data(record, out);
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
    for (std::size_t i = table_.size() - change.added; i < table_.size(); ++i) {
        Series& series = table_.series()[i];
        series.curve = items_.add(curve_item());
        series.name_tag = items_.add(name_tag_item(series.label));
    }
    if (change.added > 0) {
        recolour();
    }
    return result;
}

bool PlotModel::draw(bool paused, std::ostream& out) {
    if (table_.size() == 0 || paused) {
        return false;
    }
    Extremes all;
    for (std::size_t i = 0; i < table_.size(); ++i) {
        all.add(scaled_extremes(table_.row(i), table_.scale(i)));
    }
    if (range_.follow(all.lo, all.hi) && !rebuild_grid(out)) {
        return true;
    }
    place_curves();
    return true;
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
    for (const ItemId id : temp_tags_) {
        items_.remove(id);
    }
    temp_tags_.clear();
    for (double y : find_nice_range(range_.min(), range_.max(), out)) {
        if (std::abs(y) < ValueRange::epsilon) {
            y = 0;
        }
        const double row = disp(y, range_, h_);
        temp_tags_.push_back(items_.add(
            line_item(y == 0 ? zero_line_colour : grid_line_colour, {0, row}, {w_, row})));
        temp_tags_.push_back(
            items_.add(text_item(format_general(y, 4), grid_label_colour,
                                 {grid_label_x, std::trunc(row)}, CanvasItem::Anchor::west)));
    }
    return !temp_tags_.empty();
}

void PlotModel::place_curves() {
    for (Series& series : table_.series()) {
        CanvasItem& curve = items_[series.curve];
        curve_points(series.history, series.scale, range_, w_, h_, series.columns, curve.points);
        items_[series.name_tag].points = {
            {w_ + textoffset.x,
             disp(scaled(series.history.newest(), series.scale), range_, h_) + textoffset.y}};
    }
}

void PlotModel::recolour() {
    const std::size_t m = table_.size();
    const double spacing = 1.0 / static_cast<double>(m);
    for (std::size_t i = 0; i < m; ++i) {
        const std::string colour = hue_to_hex(static_cast<double>(i) * spacing);
        const Series& series = table_.series()[i];
        items_[series.curve].colour = colour;
        items_[series.name_tag].colour = colour;
    }
}

}  // namespace vantrel
