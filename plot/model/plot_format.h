#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace vantrel {

// How the plot reads a record.
enum class PlotFormat {
    lines,    // "label: value" lines, the default
    pairs,    // "label:value" pairs on a line, separated by commas, spaces or tabs
    columns,  // numbers separated by commas, spaces or tabs, one series per column
};

inline constexpr std::array<PlotFormat, 3> plot_formats{PlotFormat::lines, PlotFormat::pairs,
                                                        PlotFormat::columns};

// The name --plot-format takes: "lines", "pairs" or "columns".
std::string_view plot_format_name(PlotFormat format);
std::optional<PlotFormat> plot_format_named(std::string_view name);
// What the plot window's Format choice shows for it.
std::string_view plot_format_title(PlotFormat format);

}  // namespace vantrel
