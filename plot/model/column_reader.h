#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "model/seen_labels.h"
#include "model/str_to_data.h"

namespace vantrel {

// Reads records of plain numbers separated by commas, spaces or tabs (LineFields), one series
// per column ("1 2 3", "10,20,30"). A line in which no field is a number is a line of names:
// its names label the columns of every later line of numbers with as many fields, until the
// next line of names; other lines of numbers name their columns 1, 2, ... A name that is empty
// or repeats an earlier one gives way to its column's number. The first line of numbers in a
// record is its sample; the lines after it are left out. A field of it that is no number
// (a misfit) leaves its column out.
class ColumnReader {
  public:
    // Fills `sample` from `record`, keeping its storage. Says whether some part was a misfit; the
    // first one is described on `failures` unless it is null.
    bool read(std::string_view record, PlotData& sample, std::ostream* failures);

    // The names a later line of as many numbers takes; none at first.
    const std::vector<std::string>& names() const { return names_; }
    void forget_names() { names_.clear(); }

  private:
    void take_names(std::string_view line, std::size_t count);

    std::vector<std::string> names_;
    SeenLabels seen_;
    std::vector<std::size_t> columns_;  // the column of each value of the line being read
};

}  // namespace vantrel
