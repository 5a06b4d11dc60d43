/*
 * Hands each record to the reader for the current format. For pairs and columns it keeps what the
 * reader returns and, while that is true, gives the reader no stream to report on.
 */
#include "model/record_parser.h"

namespace vantrel {

void RecordParser::set_format(PlotFormat format) {
    format_ = format;
    misfit_reported_ = false;
    columns_.forget_names();
}

void RecordParser::parse(std::string_view record, PlotData& sample, std::ostream& failures) {
    std::ostream* const report = misfit_reported_ ? nullptr : &failures;
    switch (format_) {
        case PlotFormat::lines:
            sample = str_to_data(record, failures);
            return;
        case PlotFormat::pairs:
            misfit_reported_ = pairs_.read(record, sample, report);
            return;
        case PlotFormat::columns:
            misfit_reported_ = columns_.read(record, sample, report);
            return;
    }
}

}  // namespace vantrel
