#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "model/shown_history.h"

namespace vantrel {

// One series' line of the read-out, shown as "label: value" in the series' colour.
struct ReadOutLine {
    std::string label;
    std::string value;
    std::string colour;
    friend bool operator==(const ReadOutLine&, const ReadOutLine&) = default;
};

// The history column whose samples are drawn nearest to x, on curves laid out `w` pixels wide
// over `historylen` (at least 2) columns.
std::size_t read_out_column(double x, double w, std::size_t historylen);

// Where the curves draw column `k`: k x (w / (historylen - 1)), the last exactly at w.
double read_out_x(std::size_t k, double w, std::size_t historylen);

// Each shown series' label and its scaled sample at `column`, the number as the grid writes its
// labels (four significant digits), in series order. Hidden series are left out.
std::vector<ReadOutLine> read_out_lines(const ShownHistory& shown, std::size_t column);

}  // namespace vantrel
