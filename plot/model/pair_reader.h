#pragma once

#include <ostream>
#include <string_view>

#include "model/seen_labels.h"
#include "model/str_to_data.h"

namespace vantrel {

// Reads records of "label:value" pairs: on each line, pairs separated by commas, spaces or tabs
// (LineFields), each a label, a colon, maybe spaces or tabs, and a number as parse_decimal reads
// it ("a:1,b:2", "a:1 b:2", "temp: 21.5, hum: 40"). A label holds no comma, space, tab or colon,
// and may be empty. The first pair of a label wins; later ones are left out, as are a field
// with no colon and a value that is no number (misfits).
class PairReader {
  public:
    // Fills `sample` from `record`, keeping its storage. Says whether some part was a misfit; the
    // first one is described on `failures` unless it is null.
    bool read(std::string_view record, PlotData& sample, std::ostream* failures);

  private:
    SeenLabels seen_;
};

}  // namespace vantrel
