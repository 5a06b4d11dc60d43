#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// The labels and values of one plot message, in the order their lines appear.
struct PlotData {
    std::vector<std::string> labels;
    std::vector<double> values;
};

// Reads a plot message: one "label: number" per line. Lines without exactly one colon are
// ignored; the first line that parses for a label wins. A value field that is not a number
// writes one failure line to `failures` and leaves its label out. Values are finite decimals as
// parse_decimal reads them: infinity, not-a-number, underscores and other scripts' digits fail.
PlotData str_to_data(std::string_view message, std::ostream& failures);

}  // namespace vantrel
