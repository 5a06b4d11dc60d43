#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// A slow reading of records of label:value pairs and of numbers in columns straight from their
// rules, on code points: lines trimmed and split into fields at commas, then at runs of spaces
// and tabs; one comma at a line's end dropped.
struct ReferenceSample {
    std::vector<std::string> labels;
    std::vector<double> values;
    bool misfit = false;  // some field did not fit
};

// `record` must be valid UTF-8, as every record is.
ReferenceSample reference_pairs(std::string_view record);

// Keeps the last line of names it has read, as the plot does from record to record.
class ReferenceColumns {
  public:
    ReferenceSample read(std::string_view record);

  private:
    std::vector<std::u32string> names_;
};

}  // namespace vantrel
