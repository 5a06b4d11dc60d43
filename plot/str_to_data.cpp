/*
 * Splits a message into lines and turns each line holding exactly one colon into a label, the
 * trimmed text before the colon, and a value, the first space-separated word after it read by
 * parse_decimal. Lines with no colon or with more than one are ignored without a word. When a
 * label repeats, the first line that gave it a value wins and later lines with it are skipped. A
 * field that does not parse is reported to `failures` and that line adds nothing.
 */
#include "str_to_data.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "parse_number.h"
#include "trim_space.h"

namespace vantrel {
namespace {

// FNV-1a: the duplicate test compares hashes first, so a long message does not compare every
// label with every earlier one byte by byte.
std::uint64_t label_hash(std::string_view label) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : label) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return hash;
}

// hashes[i] belongs to data.labels[i], since both are appended together; the string compare runs
// only when the hashes match, so two labels that happen to share a hash are still kept apart.
bool already_seen(const PlotData& data, const std::vector<std::uint64_t>& hashes,
                  std::uint64_t hash, std::string_view label) {
    for (std::size_t i = 0; i < hashes.size(); ++i) {
        if (hashes[i] == hash && data.labels[i] == label) {
            return true;
        }
    }
    return false;
}

}  // namespace

PlotData str_to_data(std::string_view message, std::ostream& failures) {
    PlotData data;
    message = trim_space(message);
    if (message.empty()) {
        return data;
    }
    // Newlines plus one bounds the number of entries, so the reserves below keep the vectors from
    // reallocating: "a: 1\nb: 2" has one newline and reserves 2.
    const auto line_count =
        static_cast<std::size_t>(std::count(message.begin(), message.end(), '\n')) + 1;
    data.labels.reserve(line_count);
    data.values.reserve(line_count);
    std::vector<std::uint64_t> hashes;
    hashes.reserve(line_count);

    // The message was trimmed, so it has no trailing newline and the last line is never empty; a
    // line without a newline after it ends the loop.
    for (bool last_line = false; !last_line;) {
        const std::size_t newline = message.find('\n');
        last_line = newline == std::string_view::npos;
        const std::string_view line = message.substr(0, newline);
        if (!last_line) {
            message.remove_prefix(newline + 1);
        }
        // "t: 12:30" has a second colon and is dropped whole, not split at its first colon.
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos &&
            line.find(':', colon + 1) == std::string_view::npos) {
            const std::string_view label = trim_space(line.substr(0, colon));
            const std::uint64_t hash = label_hash(label);
            // A label whose field failed to parse was never added to `hashes`, so a later line
            // with the same label can still give it a value.
            if (!already_seen(data, hashes, hash, label)) {
                std::string_view field = trim_space(line.substr(colon + 1));
                // "3.5 V" keeps "3.5"; with no space, find gives npos and the whole field stays.
                field = field.substr(0, field.find(' '));
                if (const std::optional<double> value = parse_decimal(field)) {
                    data.labels.emplace_back(label);
                    data.values.push_back(*value);
                    hashes.push_back(hash);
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
