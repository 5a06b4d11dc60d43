/*
 * Copies the model's table as the plot shows it, with one entry per series in each per-series
 * vector, so that a paused plot can still be read and saved while the live history keeps sampling.
 */
#include "model/shown_history.h"

#include "model/plot_model.h"

namespace vantrel {

bool ShownHistory::any_hidden() const {
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (is_hidden(i)) return true;
    }
    return false;
}

ShownHistory shown_history_of(const PlotModel& model) {
    const SeriesTable& table = model.table();
    ShownHistory shown;
    shown.labels = table.labels();
    shown.w = model.w();
    for (std::size_t i = 0; i < table.size(); ++i) {
        shown.colours.push_back(model.items()[model.curve(i)].colour);
        shown.scales.push_back(table.scale(i));
        shown.ids.push_back(table.series()[i].id);
        shown.hidden.push_back(table.series()[i].hidden ? 1 : 0);
        const HistoryRing& row = table.row(i);
        std::vector<double>& samples = shown.rows.emplace_back();
        samples.reserve(row.size());
        // The ring keeps its samples in two runs, and appending the older run before the newer one
        // gives each row oldest sample first.
        samples.insert(samples.end(), row.older_run().begin(), row.older_run().end());
        samples.insert(samples.end(), row.newer_run().begin(), row.newer_run().end());
    }
    return shown;
}

}  // namespace vantrel
