/*
 * Splits a record into lines and each line into label:value fields, reads each value as a number
 * and appends each label not yet seen in this record to the sample through a SampleWriter. seen_
 * is emptied at the start of each call and holds each kept label's hash and position, so later
 * pairs with that label are dropped.
 */
#include "model/pair_reader.h"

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
    // Every misfit sets the result, but only the first is written.
    const auto report = [&](auto&&... parts) {
        if (!misfit && failures != nullptr) {
            ((*failures << parts), ...) << std::endl;
        }
        misfit = true;
    };
    RecordLines lines(record);
    for (std::string_view line; lines.next(line);) {
        LineFields fields(line);
        for (std::string_view label;;) {
            if (!fields.next_label(label)) {
                std::string_view field;
                if (!fields.next(field)) {
                    break;
                }
                report("not a label:value pair: '", field, "'");
                continue;
            }
            // Most values are read in the pass that finds where they end; the others are
            // read as a field (after the duplicate test, as a duplicate's value is left unread).
            double number = 0;
            std::string_view value;
            const bool short_number = fields.next_short_decimal(number);
            // A missing value ends the rest of the line, not just this field.
            if (!short_number && !fields.next(value)) {
                // The view is widened by one to show the label's colon, "a:" rather than "a".
                report("no value after '", std::string_view(label.data(), label.size() + 1), "'");
                break;
            }
            const std::uint64_t hash = SeenLabels::hash(label);
            if (seen_.contains(writer.labels(), hash, label)) {
                continue;
            }
            if (!short_number) {
                if (const std::optional<double> read = parse_decimal(value)) {
                    number = *read;
                } else {
                    report("could not read a number from '", value, "' (label '", label, "')");
                    continue;
                }
            }
            // The position is taken before add(), so it is the one the label gets.
            seen_.insert(hash, writer.size());
            writer.add(label, number);
        }
    }
    return misfit;
}

}  // namespace vantrel
