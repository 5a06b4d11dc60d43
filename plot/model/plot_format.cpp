/*
 * Maps each PlotFormat to its option name and its title, and back from a name by an exact search
 * over plot_formats; an unknown name gives nullopt.
 */
#include "model/plot_format.h"

namespace vantrel {

std::string_view plot_format_name(PlotFormat format) {
    switch (format) {
        case PlotFormat::pairs:
            return "pairs";
        case PlotFormat::columns:
            return "columns";
        case PlotFormat::lines:
            // lines falls out to the return below, as does any value not listed.
            break;
    }
    return "lines";
}

std::optional<PlotFormat> plot_format_named(std::string_view name) {
    for (const PlotFormat format : plot_formats) {
        if (plot_format_name(format) == name) {
            return format;
        }
    }
    return std::nullopt;
}

std::string_view plot_format_title(PlotFormat format) {
    switch (format) {
        case PlotFormat::pairs:
            return "label:value pairs";
        case PlotFormat::columns:
            return "Numbers in columns";
        case PlotFormat::lines:
            break;
    }
    return "label: value lines";
}

}  // namespace vantrel
