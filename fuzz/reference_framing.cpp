/*
 * Computes the records a framer should yield for a whole run from the joined text of its chunks,
 * not chunk by chunk. The chunks before the first one holding a tab are split at newlines, and the
 * text after their last newline, joined to every later chunk, is split at tabs; the last piece of
 * whichever split ran is the pending text.
 */
#include "reference_framing.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "split_text.h"

namespace vantrel {

ReferenceFraming reference_framing(const std::vector<std::string>& chunks) {
    // The first chunk with any tab, or end() when no chunk has one.
    const auto first_tab_chunk = std::find_if(chunks.begin(), chunks.end(), [](const auto& c) {
        return c.find('\t') != std::string::npos;
    });
    std::string newline_part;
    for (auto chunk = chunks.begin(); chunk != first_tab_chunk; ++chunk)
        newline_part += *chunk;
    std::string tab_part;
    for (auto chunk = first_tab_chunk; chunk != chunks.end(); ++chunk)
        tab_part += *chunk;

    ReferenceFraming framing;
    std::vector<std::string> lines = split(newline_part, '\n');
    // split always gives at least one piece, so end() - 1 is valid; the piece after the last
    // newline is no finished record yet.
    framing.records.assign(lines.begin(), lines.end() - 1);
    // Example: chunks "a\nb" and "c\td" give the record "a", then "bc" from the tab split, with
    // "d" pending.
    const std::string rest = lines.back() + tab_part;
    if (first_tab_chunk == chunks.end()) {
        framing.pending = rest;
        return framing;
    }
    std::vector<std::string> fields = split(rest, '\t');
    framing.records.insert(framing.records.end(), fields.begin(), fields.end() - 1);
    framing.pending = fields.back();
    framing.delimiter = '\t';
    return framing;
}

}  // namespace vantrel
