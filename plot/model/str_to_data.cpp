/*
 * Splits a trimmed message into lines and keeps each line that has exactly one colon, whose label
 * has not yet been kept, and whose field up to its first space parses as a number. Lines are
 * counted first, so the label and value vectors and the seen-label set are sized once.
 */
#include "model/str_to_data.h"

#include <cstddef>
#include <cstring>
#include <optional>

#include "model/parse_number.h"
#include "model/seen_labels.h"
#include "model/trim_space.h"

namespace vantrel {
namespace {

// Counts newline bytes plus one, so "a\nb" gives 2 and a message with no newline gives 1; each
// line adds at most one label, so this bounds the kept labels.
std::size_t count_lines(std::string_view text) {
    std::size_t lines = 1;
    for (const char *p = text.data(), *end = p + text.size();
         (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))));
         ++p) {
        ++lines;
    }
    return lines;
}

}  // namespace

PlotData str_to_data(std::string_view message, std::ostream& failures) {
    PlotData data;
    message = trim_space(message);
    if (message.empty()) {
        return data;
    }
    const std::size_t line_count = count_lines(message);
    data.labels.reserve(line_count);
    data.values.reserve(line_count);
    SeenLabels seen;
    seen.reset(line_count);

    for (bool last_line = false; !last_line;) {
        const std::size_t newline = message.find('\n');
        last_line = newline == std::string_view::npos;
        const std::string_view line = message.substr(0, newline);
        if (!last_line) {
            message.remove_prefix(newline + 1);
        }
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos &&
            line.find(':', colon + 1) == std::string_view::npos) {
            const std::string_view label = trim_space(line.substr(0, colon));
            const std::uint64_t hash = SeenLabels::hash(label);
            // Only labels already kept count as seen, so a label whose earlier line failed to
            // parse can still be taken from a later line.
            if (!seen.contains(data.labels, hash, label)) {
                std::string_view field = trim_space(line.substr(colon + 1));
                // The field is cut at its first space, so "21.5 C" reads as 21.5.
                field = field.substr(0, field.find(' '));
                if (const std::optional<double> value = parse_decimal(field)) {
                    seen.insert(hash, data.labels.size());
                    data.labels.emplace_back(label);
                    data.values.push_back(*value);
                } else {
                    failures << "could not read a number from '" << field << "' (label '" << label
                             << "')" << std::endl;
                }
            }
        }
    }
    return data;
}

}  // namespace vantrel
