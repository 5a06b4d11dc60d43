#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "device_sim/options.h"

namespace vantrel::device_sim {

// The records of a saved session: each line with the end it has in the text ("\n", so "\r\n"
// too); a last line without an end is one record without one.
std::vector<std::string> split_lines(std::string_view text);
// The records of a saved session of tab-ended records: the lines up to an empty line ("\n"
// alone), ended by a tab in its place; a last group without an empty line is one too.
std::vector<std::string> split_groups(std::string_view text);

// Makes `options` send the records of its replay file, cut as it says: in turn, and once through
// unless it loops. Throws std::runtime_error naming the file when it cannot be read.
void load_replay(Options& options);

}  // namespace vantrel::device_sim
