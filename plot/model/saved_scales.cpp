/*
 * Keeps the user's scale factors in a small vector searched linearly by label. Writes them out as
 * a braced list of quoted labels with their shortest-form values.
 */
#include "model/saved_scales.h"

#include <algorithm>

#include "model/number_format.h"

namespace vantrel {

void SavedScales::store(std::string_view label, double scale) {
    const auto known = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const auto& e) { return e.first == label; });
    if (known != entries_.end()) {
        known->second = scale;
    } else {
        // The label is copied into a string, since the view need not outlive the call.
        entries_.emplace_back(std::string(label), scale);
    }
}

std::optional<double> SavedScales::find(std::string_view label) const {
    const auto known = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const auto& e) { return e.first == label; });
    if (known == entries_.end()) {
        return std::nullopt;
    }
    return known->second;
}

std::string SavedScales::to_string() const {
    std::string out = "{";
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (i > 0) {
            out += ", ";
        }
        out += '\'';
        for (const char c : entries_[i].first) {
            // The label a'b is written 'a\'b', so a quote inside a label cannot be read as the
            // closing one.
            if (c == '\'' || c == '\\') {
                out += '\\';
            }
            out += c;
        }
        out += "': ";
        out += format_shortest(entries_[i].second);
    }
    return out + "}";
}

}  // namespace vantrel
