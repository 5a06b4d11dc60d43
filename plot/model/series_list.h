#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/canvas_items.h"
#include "model/column_summary.h"
#include "model/history_ring.h"

namespace vantrel {

using SeriesId = std::uint64_t;

// One plot series and all that the plot keeps of it: what the table holds (label, history,
// scale) and what shows it (its canvas items and the summary its curve is drawn from).
struct Series {
    SeriesId id = 0;  // its own for as long as it lives; a series that comes back gets a new one
    std::string label;
    HistoryRing history;
    double scale = 1;
    ItemId curve = 0;  // none until the plot makes its canvas items
    ItemId name_tag = 0;
    ColumnSummary columns;  // kept between redraws for long histories
    bool hidden = false;    // not drawn, left out of the read-out; it keeps its history and scale
};

// The plot's series in series order. Whoever shows a series follows it by its id.
class SeriesList {
  public:
    // Appends a series with an id of its own.
    Series& add(std::string label, HistoryRing history, double scale);

    // Takes out every series for which `gone` holds, in one pass (thousands may go at once); the
    // others keep their order. Gives the series taken out, in series order.
    template <typename Predicate>
    std::vector<Series> remove_if(Predicate gone) {
        std::vector<Series> removed;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < series_.size(); ++i) {
            if (gone(static_cast<const Series&>(series_[i]))) {
                removed.push_back(std::move(series_[i]));
            } else {
                if (kept != i) series_[kept] = std::move(series_[i]);
                ++kept;
            }
        }
        series_.erase(series_.begin() + static_cast<std::ptrdiff_t>(kept), series_.end());
        return removed;
    }

    // Room for `count` series in all, so that adding them moves none.
    void reserve(std::size_t count) { series_.reserve(count); }

    std::size_t size() const { return series_.size(); }
    bool empty() const { return series_.empty(); }
    Series& operator[](std::size_t index) { return series_[index]; }
    const Series& operator[](std::size_t index) const { return series_[index]; }
    std::vector<Series>::iterator begin() { return series_.begin(); }
    std::vector<Series>::iterator end() { return series_.end(); }
    std::vector<Series>::const_iterator begin() const { return series_.begin(); }
    std::vector<Series>::const_iterator end() const { return series_.end(); }

  private:
    SeriesId next_id_ = 1;
    std::vector<Series> series_;
};

}  // namespace vantrel
