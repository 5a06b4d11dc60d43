#pragma once

#include <ostream>
#include <string_view>

#include "model/column_reader.h"
#include "model/pair_reader.h"
#include "model/plot_format.h"
#include "model/str_to_data.h"

namespace vantrel {

// Reads records as the plot's format says, into a sample whose storage the caller keeps from
// one record to the next. What both the plot tick and a feed of every record call.
class RecordParser {
  public:
    explicit RecordParser(PlotFormat format = PlotFormat::lines) : format_(format) {}

    PlotFormat format() const { return format_; }
    // Starts afresh: no names of columns, no misfit reported.
    void set_format(PlotFormat format);

    // Fills `sample` from `record`. The lines format is str_to_data, which reports each value
    // field that is no number at every call. The others report the first misfit of a record
    // once, and then none until a record fits again: a bad record that stays the latest, or a
    // device that sends only bad ones, gives one line.
    void parse(std::string_view record, PlotData& sample, std::ostream& failures);

  private:
    PlotFormat format_;
    bool misfit_reported_ = false;
    PairReader pairs_;
    ColumnReader columns_;
};

}  // namespace vantrel
