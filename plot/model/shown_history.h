#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "model/series_list.h"

namespace vantrel {

class PlotModel;

// The plot's samples as its curves show them, copied out of the live history: while drawing is
// paused the history goes on taking samples, so what is read off the canvas or saved must come
// from a copy taken when drawing stopped.
struct ShownHistory {
    std::vector<std::string> labels;
    std::vector<std::string> colours;  // each series' "#rrggbb"
    std::vector<double> scales;
    std::vector<std::vector<double>> rows;  // one per series, oldest sample first
    double w = 0;                           // width the curves were laid out for
    std::vector<SeriesId> ids;              // which series each row is
    std::vector<char> hidden;               // per series; none hidden where it is shorter

    std::size_t historylen() const { return rows.empty() ? 0 : rows.front().size(); }
    bool is_hidden(std::size_t series) const {
        return series < hidden.size() && hidden[series] != 0;
    }
    bool any_hidden() const;
};

// What `model` holds now. Throws std::bad_alloc when the copy cannot be had.
ShownHistory shown_history_of(const PlotModel& model);

}  // namespace vantrel
