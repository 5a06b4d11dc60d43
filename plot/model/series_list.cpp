/*
 * Gives each added series the next id, counting up from 1 and never reused, with no canvas items
 * yet.
 */
#include "model/series_list.h"

#include <utility>

namespace vantrel {

Series& SeriesList::add(std::string label, HistoryRing history, double scale) {
    Series& series = series_.emplace_back(
        Series{next_id_++, std::move(label), std::move(history), scale, 0, 0, ColumnSummary()});
    return series;
}

}  // namespace vantrel
