#include "serial/utf8_stream_decoder.h"

#include <cstdint>

#include "utf8/utf8.h"

namespace vantrel {

using utf8::sequence_length;
using utf8::valid_continuation;

std::string Utf8StreamDecoder::decode(std::string_view bytes) {
    // Only a character left over from the last read costs a copy of this one.
    std::string joined;
    std::string_view input = bytes;
    if (!pending_.empty()) {
        joined = std::move(pending_);
        joined.append(bytes);
        input = joined;
    }
    pending_.clear();

    std::string text;
    text.reserve(input.size());
    const auto* data = reinterpret_cast<const std::uint8_t*>(input.data());
    const std::size_t size = input.size();
    std::size_t i = 0;
    while (i < size) {
        const std::uint8_t lead = data[i];
        if (lead < 0x80) {
            text.push_back(static_cast<char>(lead));
            ++i;
            continue;
        }
        const int length = sequence_length(lead);
        if (length == 0) {
            ++i;
            continue;
        }
        int matched = 1;
        while (matched < length && i + matched < size &&
               valid_continuation(lead, matched, data[i + matched])) {
            ++matched;
        }
        if (matched == length) {
            text.append(input.substr(i, static_cast<std::size_t>(length)));
            i += static_cast<std::size_t>(length);
        } else if (i + matched == size) {
            // A valid beginning cut off by the end of this read: finish it with the next one.
            pending_.assign(input.substr(i));
            break;
        } else {
            // Drop the maximal invalid part and resynchronise on the byte that broke it.
            i += static_cast<std::size_t>(matched);
        }
    }
    return text;
}

}  // namespace vantrel
