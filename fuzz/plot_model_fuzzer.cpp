// The plot model driven as its widget drives it, by steps read from the input, one per line:
//   m<message>  set a new message (';' stands for a newline) and run a plot tick on it
//   t           another plot tick on the same message
//   p           pause drawing until the next message
//   r<w> <h>    the plot area is now w x h pixels
//   h<text>     Return in the history entry showing <text>
//   s<a;b;...>  Return in a scale entry; series i's entry shows the i-th text, or what it
//               showed before where none is given
//   z<row> <f>  the wheel over pixel row <row> zooms by the factor <f>
//   d<rows>     a drag pans by <rows> pixel rows
//   f<lo>;<hi>  "Fixed range" with the entries showing <lo> and <hi>
//   a           "Auto range"
//   x<k>        a click on series k's label hides or shows it
// Any other line is a new message as it stands.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "model/plot_model.h"
#include "model/shown_history.h"
#include "split_text.h"

namespace vantrel {
namespace {

// Histories small enough for many steps a second; larger lengths are refused and reported.
constexpr std::size_t memory_limit = 16u << 20;
constexpr int largest_side = 4000;

int read_side(std::string_view& text) {
    while (text.starts_with(' '))
        text.remove_prefix(1);
    int side = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), side);
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return error == std::errc{} ? std::clamp(side, 0, largest_side) : 0;
}

double read_number(std::string_view& text) {
    while (text.starts_with(' '))
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return error == std::errc{} ? value : 0;
}

bool finite_point(const Point& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

void check_invariants(const PlotModel& model) {
    const SeriesTable& table = model.table();
    require(table.historylen() >= 2, "a history holds at least two samples");
    require(table.labels().size() == table.size(), "one label per series");
    std::vector<std::string> sorted = table.labels();
    std::sort(sorted.begin(), sorted.end());
    require(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end(), "labels unique");
    for (std::size_t i = 0; i < table.size(); ++i) {
        require(table.row(i).size() == table.historylen(), "every row historylen long");
        require(std::isfinite(table.scale(i)), "every scale finite");
        require(model.items().contains(model.curve(i)), "every series has its curve");
        require(model.items().contains(model.name_tag(i)), "every series has its name tag");
        require(model.items()[model.name_tag(i)].text == table.series()[i].label,
                "a name tag shows its own label");
        if (table.series()[i].hidden) {
            require(model.items()[model.curve(i)].points.empty() &&
                        model.items()[model.name_tag(i)].points.empty(),
                    "a hidden series is not drawn");
        }
    }
    std::vector<SeriesId> ids;
    for (const Series& series : table.series()) {
        ids.push_back(series.id);
    }
    std::sort(ids.begin(), ids.end());
    require(std::adjacent_find(ids.begin(), ids.end()) == ids.end(), "ids unique");
    const ValueRange& range = model.range();
    require(std::isfinite(range.min()) && std::isfinite(range.max()), "the range is finite");
    require(range.max() > range.min(), "max above min");

    for (const ItemId id : model.temp_tags()) {
        require(model.items().contains(id), "the grid's items are on the canvas");
    }
    require(model.items().stacked().size() == 2 * table.size() + model.temp_tags().size(),
            "the canvas holds the series' items and the grid's, nothing else");
    for (const auto& [id, item] : model.items().stacked()) {
        require(std::all_of(item.points.begin(), item.points.end(), finite_point),
                "every item sits at a finite place");
    }
}

class Driver {
  public:
    void step(std::string_view line) {
        out_.str({});
        const char op = line.empty() ? '\0' : line[0];
        std::string_view argument = line.empty() ? line : line.substr(1);
        switch (op) {
            case 'm': {
                std::string message(argument);
                std::replace(message.begin(), message.end(), ';', '\n');
                set(std::move(message));
                break;
            }
            case 't':
                tick();
                break;
            case 'p':
                if (!paused_) held_ = shown_history_of(model_);
                paused_ = true;
                break;
            case 'z': {
                const double row = read_number(argument);
                const double factor = read_number(argument);
                if (model_.zoom(row, factor)) show_view_change();
                break;
            }
            case 'd':
                if (model_.pan(read_number(argument))) show_view_change();
                break;
            case 'f': {
                const std::vector<std::string> bounds = split(argument, ';');
                const std::string lo = bounds.empty() ? "" : bounds[0];
                if (model_.fix_range(lo, bounds.size() > 1 ? bounds[1] : "", out_)) {
                    show_view_change();
                }
                break;
            }
            case 'a':
                model_.auto_range();
                show_view_change();
                break;
            case 'x': {
                // Compared before the cast: a double past size_t's range has no conversion.
                const double k = std::abs(read_number(argument));
                if (k < static_cast<double>(model_.table().size())) {
                    const Series& series = model_.table().series()[static_cast<std::size_t>(k)];
                    model_.set_hidden(series.id, !series.hidden);
                    show_view_change();
                }
                break;
            }
            case 'r': {
                const int w = read_side(argument);
                const int h = read_side(argument);
                model_.on_resize(w, h, paused_, out_);
                break;
            }
            case 'h':
                model_.set_history(argument, out_);
                break;
            case 's': {
                std::vector<std::string> entries = split(argument, ';');
                entries.resize(std::min(entries.size(), model_.table().size()));
                for (std::size_t i = entries.size(); i < model_.table().size(); ++i) {
                    entries.push_back(model_.scale_text(i));
                }
                model_.rescale(entries, out_);
                break;
            }
            default:
                set(std::string(line));
                break;
        }
        check_invariants(model_);
    }

  private:
    void set(std::string message) {
        message_ = std::move(message);
        paused_ = false;
        tick();
    }
    void tick() {
        if (model_.tick(message_, out_).sampled) model_.draw(paused_, out_);
    }
    void show_view_change() { model_.show_view_change(paused_, &held_, out_); }

    PlotModel model_{800, 400, memory_limit};
    std::ostringstream out_;
    std::string message_;
    bool paused_ = false;
    ShownHistory held_;  // what the curves showed when drawing stopped
};

}  // namespace
}  // namespace vantrel

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vantrel::Driver driver;
    for (const std::string& line :
         vantrel::split({reinterpret_cast<const char*>(data), size}, '\n')) {
        driver.step(line);
    }
    return 0;
}
