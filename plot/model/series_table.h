#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "model/history_ring.h"
#include "model/label_index.h"
#include "model/saved_scales.h"
#include "model/series_list.h"
#include "model/str_to_data.h"

namespace vantrel {

// How one plot message changed the series table.
struct TableChange {
    std::vector<Series> removed;  // the series taken out, in series order
    std::size_t added = 0;        // series appended at the end of the table
    bool sampled = false;         // a sample column was taken
};

// The plot's series (label, history and scale each, in series order) and the scales the user
// has saved by label. Diagnostic lines go to the stream each operation is given.
class SeriesTable {
  public:
    static constexpr std::size_t initial_historylen = 100;

    // Histories may take at most half of this machine's physical memory.
    SeriesTable();
    // Histories may take at most `memory_limit` bytes in all.
    explicit SeriesTable(std::size_t memory_limit);

    // Brings the series in line with `data` and takes one sample column from it. Data without
    // labels changes nothing and takes no sample.
    TableChange update(const PlotData& data, std::ostream& out);

    // Makes ahead the histories of the series that updating with `data` would add, until
    // `spent()`, asked every few histories, says to stop: tens of thousands of series may come
    // in one record, and making their histories takes longer than a window may keep a user
    // waiting. True once all are made. The next update takes them, and drops what it does not
    // take; the table shows nothing of them until then.
    bool make_histories(const PlotData& data, const std::function<bool()>& spent);

    // The history entry's action: keeps the newest samples when shorter, adds zeros on the
    // oldest side when longer. Lengths below 2 are ignored; text that is no integer, and lengths
    // whose histories cannot be allocated or would pass the memory limit, are reported and
    // change nothing.
    void set_history(std::string_view entry_text, std::ostream& out);

    // The scale entries' action: `entry_texts[i]` is what series i's entry shows. Each valid
    // finite number becomes that series' scale and is saved under its label, printing the whole
    // saved map; each other text is reported and leaves that series as it was.
    void rescale(const std::vector<std::string>& entry_texts, std::ostream& out);

    std::size_t size() const { return series_.size(); }
    std::size_t historylen() const { return historylen_; }
    std::vector<std::string> labels() const;
    const HistoryRing& row(std::size_t series) const { return series_[series].history; }
    double scale(std::size_t series) const { return series_[series].scale; }
    const SeriesList& series() const { return series_; }
    // For the plot, which keeps each series' canvas items in its record.
    SeriesList& series() { return series_; }
    const SavedScales& saved_scales() const { return saved_scales_; }
    std::size_t bytes_held() const;

  private:
    bool fits(std::size_t series, std::size_t historylen) const;
    // Both use index_, built over the data's labels.
    void remove_missing(TableChange& change, std::ostream& out);
    void add_new(const PlotData& data, TableChange& change, std::ostream& out);
    // Whether data's labels are the series' labels, in the same order.
    bool same_labels(const PlotData& data) const;
    // Calls `f` with the position of each label of `data` that no series has and that does not
    // come again after its first line.
    template <typename F>
    void for_each_new_label(const PlotData& data, F f);
    // A history for a new series: one made ahead if there is one.
    HistoryRing new_history();

    std::size_t memory_limit_;
    std::size_t historylen_ = initial_historylen;
    SeriesList series_;
    SavedScales saved_scales_;
    LabelIndex index_;  // the data's labels when they differ from the series'; room kept
    std::vector<HistoryRing> made_;  // histories made ahead for the next update
};

}  // namespace vantrel
