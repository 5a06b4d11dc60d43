#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// A slow reading of a plot message straight from its rules, on code points: trim the message,
// split it at newlines, keep the lines with exactly one colon, trim the label, skip labels
// already read, trim the value field and cut it at its first space, read a finite decimal.
struct ReferencePlotData {
    std::vector<std::string> labels;
    std::vector<double> values;
    std::size_t failures = 0;  // value fields that were not a number
};

// `message` must be valid UTF-8, as every record is.
ReferencePlotData reference_plot_message(std::string_view message);

// Whitespace removed at both ends, as the rules list it.
std::u32string reference_trim(std::u32string text);
// Optional sign, digits with at most one decimal point and at least one digit, then optionally
// e or E, an optional sign and at least one digit; the value must be finite.
std::optional<double> reference_read_decimal(const std::u32string& field);

}  // namespace vantrel
