#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "model/canvas_items.h"
#include "model/series_table.h"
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

    // Reads one record into labels and values: the one way the plot reads a record, whether a
    // tick samples the latest one or takes every record.
    PlotData parse(std::string_view record, std::ostream& out);

    // Parses `message` and takes it as one sample column (see take()).
    TickResult tick(std::string_view message, std::ostream& out);

    // Removes and adds series to match `data`, with their items, recolours on any addition and
    // takes one sample column. Data without labels changes nothing.
    TickResult take(const PlotData& data, std::ostream& out);

    // Follows the range (rebuilding the grid when it moves) and places the curves and name
    // tags. Does nothing without series or while paused; false when it changed nothing.
    bool draw(bool paused, std::ostream& out);

    // The plot area is now w x h: rebuilds the grid, then draws.
    void on_resize(double w, double h, bool paused, std::ostream& out);

    void set_history(std::string_view entry_text, std::ostream& out);
    void rescale(const std::vector<std::string>& entry_texts, std::ostream& out);

    const SeriesTable& table() const { return table_; }
    const ValueRange& range() const { return range_; }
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
    void place_curves();
    void recolour();

    SeriesTable table_;
    ValueRange range_;
    CanvasItems items_;
    std::vector<ItemId> temp_tags_;
    double w_;
    double h_;
};

}  // namespace vantrel
