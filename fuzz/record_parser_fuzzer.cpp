// Arbitrary records through the plot's RecordParser in each format, checked against a slow
// reading of the rules. The input's first byte chooses the format; the rest is records
// separated by NUL bytes, read in order by one parser as the plot reads them.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "model/record_parser.h"
#include "reference_plot_message.h"
#include "reference_record_formats.h"
#include "reference_utf8.h"
#include "split_text.h"

namespace vantrel {
namespace {

void check_shape(const PlotData& data) {
    require(data.labels.size() == data.values.size(), "one value per label");
    std::vector<std::string> sorted = data.labels;
    std::sort(sorted.begin(), sorted.end());
    require(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end(), "labels unique");
    require(std::all_of(data.values.begin(), data.values.end(),
                        [](double v) { return std::isfinite(v); }),
            "every value finite");
}

bool same_doubles(const std::vector<double>& a, const std::vector<double>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](double x, double y) {
        return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
    });
}

std::size_t lines_in(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

void check(std::string_view input) {
    if (input.empty()) return;
    const PlotFormat format = plot_formats[static_cast<unsigned char>(input[0]) % 3];
    const std::vector<std::string> records = split(input.substr(1), '\0');

    // Records are always valid UTF-8, but the parser must survive anything.
    RecordParser raw(format);
    PlotData raw_sample;
    std::ostringstream ignored;
    for (const std::string& bytes : records) {
        raw.parse(bytes, raw_sample, ignored);
        check_shape(raw_sample);
    }

    // The rules are about characters: compare on the valid text the bytes hold.
    RecordParser parser(format);
    PlotData sample;
    ReferenceColumns columns;
    bool misfit_reported = false;
    for (const std::string& bytes : records) {
        const std::string record = reference_decode(bytes).text;
        std::ostringstream failures;
        parser.parse(record, sample, failures);
        check_shape(sample);
        std::vector<std::string> labels;
        std::vector<double> values;
        std::size_t failure_lines = 0;
        if (format == PlotFormat::lines) {
            ReferencePlotData expected = reference_plot_message(record);
            labels = std::move(expected.labels);
            values = std::move(expected.values);
            failure_lines = expected.failures;
        } else {
            ReferenceSample expected =
                format == PlotFormat::pairs ? reference_pairs(record) : columns.read(record);
            labels = std::move(expected.labels);
            values = std::move(expected.values);
            failure_lines = expected.misfit && !misfit_reported ? 1 : 0;
            misfit_reported = expected.misfit;
        }
        require(sample.labels == labels, "labels as the rules read them");
        require(same_doubles(sample.values, values), "values as the rules read them");
        require(lines_in(failures.str()) == failure_lines,
                "failure lines: each bad field for lines; one per run of misfits for the others");
    }
}

}  // namespace
}  // namespace vantrel

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vantrel::check({reinterpret_cast<const char*>(data), size});
    return 0;
}
