#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "model/canvas_items.h"
#include "model/plot_format.h"
#include "model/range_choice.h"
#include "model/record_parser.h"
#include "model/series_table.h"
#include "model/shown_history.h"
#include "model/value_range.h"

namespace vantrel {

// What one plot tick changed, for the widget to bring its series panels in line.
struct TickResult {
    std::vector<SeriesId> removed;  // in former series order
    std::size_t added = 0;          // series appended at the end
    bool sampled = false;           // a redraw is due

    // What this tick and then `later` changed together.
    void merge(TickResult later);
};

// The plot without its widgets: the series table, the value range, the grid and the canvas
// items that show them. Diagnostic lines go to the stream each operation is given.
class PlotModel {
  public:
    static constexpr double grid_label_x = 10;
    static constexpr Point textoffset{-10, 0};
    static constexpr const char* zero_line_colour = "#AAAAAA";
    static constexpr const char* grid_line_colour = "#454545";
    // The grid labels take the zero line's grey: they must be readable on the dark canvas.
    static constexpr const char* grid_label_colour = "#AAAAAA";

    // A plot area of w x h pixels, histories limited to half of physical memory.
    PlotModel(double w, double h);
    PlotModel(double w, double h, std::size_t memory_limit);

    // Reads one record into labels and values as the format says: the one way the plot reads a
    // record, whether a tick samples the latest one or takes every record. The sample is the
    // model's own, its storage kept from one record to the next; it holds until the next parse.
    const PlotData& parse(std::string_view record, std::ostream& out);

    // Parses `message` and takes it as one sample column (see take()).
    TickResult tick(std::string_view message, std::ostream& out);
    // The same in steps, for tens of thousands of new series: after parse(), the histories that
    // taking the sample would add are made ahead until `spent()` says to stop, true once all are
    // made (see SeriesTable::make_histories); take_sample() then takes it.
    bool make_histories(const std::function<bool()>& spent) {
        return table_.make_histories(sample_, spent);
    }
    TickResult take_sample(std::ostream& out) { return take(sample_, out); }

    // Removes and adds series to match `data`, with their items, recolours on any addition and
    // takes one sample column. Data without labels changes nothing.
    TickResult take(const PlotData& data, std::ostream& out);

    // How parse() reads a record: "label: value" lines unless told otherwise. Choosing a format
    // starts its reading afresh (see RecordParser); the series stay until a record changes them.
    void set_format(PlotFormat format) { parser_.set_format(format); }
    PlotFormat format() const { return parser_.format(); }

    // Where a draw in steps goes on from.
    struct DrawStep {
        std::size_t series = 0;  // the next series to place
        std::size_t item = 0;    // where its items were last found in the stack
        bool done = true;        // the next step begins a draw
    };

    // Follows the range (rebuilding the grid when it moves) and places the curves and name
    // tags. Does nothing without series or while paused; false when it changed nothing. The
    // range follows the series that are not hidden; a range the user chose is kept.
    bool draw(bool paused, std::ostream& out);
    // The same in steps, for tens of thousands of series: a step that begins a draw follows the
    // range, and each places curves until `spent()`, asked every few series, says to stop; it
    // returns what draw() would, and leaves `step.done` once every curve is placed. Between
    // steps, series are neither added nor removed.
    bool draw(bool paused, std::ostream& out, DrawStep& step, const std::function<bool()>& spent);

    // The user's range: each gives false, changing nothing, when the range it would make is
    // none that RangeChoice holds (or the plot area is too low to have one). Zooms by `factor`
    // (below 1 zooms in) around the value on pixel row `row`, which stays there.
    bool zoom(double row, double factor);
    // Moves the range by `rows` pixel rows, downward positive: the values go with the pointer.
    bool pan(double rows);
    // The "Fixed range" entries' action: reports a text that is no number, and bounds that give
    // no range.
    bool fix_range(std::string_view min_text, std::string_view max_text, std::ostream& out);
    // Gives the range back to the data.
    void auto_range() { choice_.release(); }
    RangeChoice::Mode range_mode() const { return choice_.mode(); }
    // False when no series has `id` or it already is so.
    bool set_hidden(SeriesId id, bool hidden);

    // Shows a change of the range or of a series' visibility at once: rebuilds the grid and
    // places the curves again. While paused, from `held`, the samples the curves showed when
    // drawing stopped (nothing is placed without them, or for series made since).
    void show_view_change(bool paused, const ShownHistory* held, std::ostream& out);

    // The plot area is now w x h: rebuilds the grid, then draws.
    void on_resize(double w, double h, bool paused, std::ostream& out);

    void set_history(std::string_view entry_text, std::ostream& out);
    void rescale(const std::vector<std::string>& entry_texts, std::ostream& out);

    const SeriesTable& table() const { return table_; }
    // The range the grid and curves are drawn in: the followed one unless the user chose one.
    const ValueRange& range() const { return choice_.shown(range_); }
    const CanvasItems& items() const { return items_; }
    // The grid's items, and only those.
    const std::vector<ItemId>& temp_tags() const { return temp_tags_; }
    ItemId curve(std::size_t series) const { return table_.series()[series].curve; }
    ItemId name_tag(std::size_t series) const { return table_.series()[series].name_tag; }
    double w() const { return w_; }
    double h() const { return h_; }
    // What series i's scale entry shows when its panel is made: six significant digits.
    std::string scale_text(std::size_t series) const;
    static std::string scale_text_of(double scale);

  private:
    bool rebuild_grid(std::ostream& out);
    // Follows the extremes of the series not hidden; true when the range moved.
    bool follow_range();
    void place_curves();
    // Places the curves from `step` on until `spent()` says to stop; true when all are placed.
    bool place_curves(DrawStep& step, const std::function<bool()>& spent);
    // Hidden series lose their places; the others are placed as `held` (if any) has them.
    void place_held(const ShownHistory* held, std::ostream& out);
    void recolour();

    RecordParser parser_;
    PlotData sample_;  // the last tick's, kept for its storage
    SeriesTable table_;
    ValueRange range_;  // followed, also while the user's range is shown
    RangeChoice choice_;
    CanvasItems items_;
    std::vector<ItemId> temp_tags_;
    double w_;
    double h_;
};

}  // namespace vantrel
