#include "model/shown_history.h"

#include "model/plot_model.h"

namespace vantrel {

ShownHistory shown_history_of(const PlotModel& model) {
    const SeriesTable& table = model.table();
    ShownHistory shown;
    shown.labels = table.labels();
    shown.w = model.w();
    for (std::size_t i = 0; i < table.size(); ++i) {
        shown.colours.push_back(model.items()[model.curve(i)].colour);
        shown.scales.push_back(table.scale(i));
        const HistoryRing& row = table.row(i);
        std::vector<double>& samples = shown.rows.emplace_back();
        samples.reserve(row.size());
        samples.insert(samples.end(), row.older_run().begin(), row.older_run().end());
        samples.insert(samples.end(), row.newer_run().begin(), row.newer_run().end());
    }
    return shown;
}

}  // namespace vantrel
