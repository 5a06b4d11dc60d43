#include "model/pair_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "model/parse_number.h"
#include "model/record_fields.h"
#include "model/sample_writer.h"

namespace vantrel {

bool PairReader::read(std::string_view record, PlotData& sample, std::ostream* failures) {
    seen_.reset();
    SampleWriter writer(sample);
    bool misfit = false;
    const auto report = [&](auto&&... parts) {
        if (!misfit && failures != nullptr) {
            ((*failures << parts), ...) << std::endl;
        }
        misfit = true;
    };
    RecordLines lines(record);
    for (std::string_view line; lines.next(line);) {
        LineFields fields(line);
        for (std::string_view field; fields.next(field);) {
            // A short loop: the colon comes after a label of a few bytes, sooner than memchr
            // would be called.
            const std::size_t colon = static_cast<std::size_t>(
                std::find(field.begin(), field.end(), ':') - field.begin());
            if (colon == field.size()) {
                report("not a label:value pair: '", field, "'");
                continue;
            }
            const std::string_view label = field.substr(0, colon);
            std::string_view value = field.substr(colon + 1);
            // "temp: 21.5": the value is the next field.
            if (value.empty() && !fields.next(value)) {
                report("no value after '", field, "'");
                break;
            }
            const std::uint64_t hash = SeenLabels::hash(label);
            if (seen_.contains(writer.labels(), hash, label)) {
                continue;
            }
            if (const std::optional<double> number = parse_decimal(value)) {
                seen_.insert(hash, writer.size());
                writer.add(label, *number);
            } else {
                report("could not read a number from '", value, "' (label '", label, "')");
            }
        }
    }
    return misfit;
}

}  // namespace vantrel
