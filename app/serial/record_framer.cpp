#include "serial/record_framer.h"

namespace vantrel {

void RecordFramer::feed(std::string_view chunk, std::vector<std::string>& records) {
    // The switch happens before the chunk is cut, so the chunk that brings the first tab is
    // already cut at tabs.
    if (delimiter_ == '\n' && chunk.find('\t') != std::string_view::npos) delimiter_ = '\t';

    for (std::size_t end = chunk.find(delimiter_); end != std::string_view::npos;
         end = chunk.find(delimiter_)) {
        message_.append(chunk.substr(0, end));
        records.push_back(std::move(message_));
        message_.clear();
        chunk.remove_prefix(end + 1);
    }
    message_.append(chunk);
}

}  // namespace vantrel
