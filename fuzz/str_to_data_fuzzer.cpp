// Arbitrary plot messages through str_to_data, checked against a slow reading of the rules.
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
#include "model/str_to_data.h"
#include "reference_plot_message.h"
#include "reference_utf8.h"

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

void check(std::string_view bytes) {
    // Records are always valid UTF-8, but the parser must survive anything.
    std::ostringstream ignored;
    check_shape(str_to_data(bytes, ignored));

    // The rules are about characters: compare on the valid text the bytes hold.
    const std::string message = reference_decode(bytes).text;
    std::ostringstream failures;
    const PlotData data = str_to_data(message, failures);
    check_shape(data);
    const ReferencePlotData expected = reference_plot_message(message);
    require(data.labels == expected.labels, "labels as the rules read them");
    require(same_doubles(data.values, expected.values), "values as the rules read them");
    const std::string reported = failures.str();
    require(static_cast<std::size_t>(std::count(reported.begin(), reported.end(), '\n')) ==
                expected.failures,
            "one failure line per value field that is no number");
}

}  // namespace
}  // namespace vantrel

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vantrel::check({reinterpret_cast<const char*>(data), size});
    return 0;
}
