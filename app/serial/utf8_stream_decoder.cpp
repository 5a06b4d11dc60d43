#include "utf8_stream_decoder.h"

#include <cstdint>

namespace vantrel {

namespace {

// Length of the sequence a lead byte starts, 0 when it cannot start one.
int sequence_length(std::uint8_t lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Whether `byte` may stand at position `index` (1..3) of a sequence led by `lead`. The narrower
// ranges after E0, ED, F0 and F4 keep out overlong forms, surrogates and code points past U+10FFFF.
bool valid_continuation(std::uint8_t lead, int index, std::uint8_t byte) {
    if (index == 1) {
        switch (lead) {
            case 0xE0:
                return byte >= 0xA0 && byte <= 0xBF;
            case 0xED:
                return byte >= 0x80 && byte <= 0x9F;
            case 0xF0:
                return byte >= 0x90 && byte <= 0xBF;
            case 0xF4:
                return byte >= 0x80 && byte <= 0x8F;
            default:
                break;
        }
    }
    return byte >= 0x80 && byte <= 0xBF;
}

}  // namespace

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
