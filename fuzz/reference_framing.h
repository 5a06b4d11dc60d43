#pragma once

#include <string>
#include <vector>

namespace vantrel {

// Records of a whole run computed from all of its text at once, not chunk by chunk: the text of
// the chunks before the first chunk that holds a tab is cut at newlines; the rest of it, from
// the last newline on, and everything after is cut at tabs.
struct ReferenceFraming {
    std::vector<std::string> records;
    std::string pending;
    char delimiter = '\n';
};

ReferenceFraming reference_framing(const std::vector<std::string>& chunks);

}  // namespace vantrel
