/*
 * Builds each record's text on demand into one reused string, unless fixed texts were given, which
 * are returned in turn. In tab mode a record holds one line per series and then a tab; otherwise
 * record n holds a single line for series n modulo the series count. Sine values come from the
 * wall clock at the call, so calling again with the same n gives different text.
 */
#include "device_sim/record_source.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>

namespace vantrel::device_sim {

RecordSource::RecordSource(const Options& options) : options_(options) {}

const std::string& RecordSource::record(std::uint64_t n) {
    // Texts cycle: with three texts, record 4 is texts[1].
    if (!options_.texts.empty()) return options_.texts[n % options_.texts.size()];
    made_.clear();
    if (options_.tab) {
        for (std::size_t i = 0; i < options_.series; ++i)
            append_line(i, n);
        made_.push_back('\t');
    } else {
        // With three series, records 0, 1, 2, 3 go to series 0, 1, 2, 0.
        append_line(n % options_.series, n);
    }
    return made_;
}

void RecordSource::append_line(std::size_t series, std::uint64_t n) {
    std::string& out = made_;
    out += options_.prefix;
    out += std::to_string(series);
    out += ": ";
    if (options_.values == Values::count) {
        // With prefix "y", series 1, n 7 and unit "V", the line is "y1: 7 V\n".
        out += std::to_string(n);
    } else {
        // Seconds since the epoch; each series is shifted by its index in radians, so the series
        // differ at the same moment.
        const double t =
            std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        std::array<char, 32> digits{};
        // Shortest form that reads back exactly.
        const auto end =
            std::to_chars(digits.begin(), digits.end(), std::sin(t + static_cast<double>(series)))
                .ptr;
        out.append(digits.begin(), end);
    }
    if (!options_.unit.empty()) {
        out += ' ';
        out += options_.unit;
    }
    out += options_.crlf ? "\r\n" : "\n";
}

}  // namespace vantrel::device_sim
