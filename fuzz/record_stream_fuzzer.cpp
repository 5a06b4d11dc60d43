// Arbitrary bytes, cut into arbitrary reads, through the reader's decoder and framer.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "reference_framing.h"
#include "reference_utf8.h"
#include "serial/record_framer.h"
#include "serial/utf8_stream_decoder.h"

namespace vantrel {
namespace {

// The stream is read from the front of the input, the length of each read from its back, so
// a seed file starts with the text it sends.
std::vector<std::string> cut_into_reads(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    std::vector<std::string> reads;
    while (input.remaining_bytes() > 0) {
        const auto length = input.ConsumeIntegralInRange<std::size_t>(0, 255);
        reads.push_back(input.ConsumeBytesAsString(length));
    }
    return reads;
}

void check(const std::vector<std::string>& reads) {
    std::string stream;
    for (const auto& read : reads)
        stream += read;
    const ReferenceDecoding whole = reference_decode(stream);

    Utf8StreamDecoder at_once;
    require(at_once.decode(stream) == whole.text, "decoding the whole stream keeps valid text");

    Utf8StreamDecoder decoder;
    RecordFramer framer;
    std::vector<std::string> chunks;
    std::vector<std::string> records;
    std::string text;
    for (const auto& read : reads) {
        chunks.push_back(decoder.decode(read));
        require(is_valid_utf8(chunks.back()), "each decoded read is valid UTF-8");
        text += chunks.back();
        framer.feed(chunks.back(), records);
    }
    require(text == whole.text, "the cuts between reads change no text");
    require(!is_valid_utf8(stream) || text == stream, "valid text passes unaltered");

    const ReferenceFraming framing = reference_framing(chunks);
    require(records == framing.records, "records follow the newline-then-tab rule");
    require(framer.pending() == framing.pending, "the text after the last terminator is pending");
    require(framer.delimiter() == framing.delimiter, "the first tab switches the terminator");
}

}  // namespace
}  // namespace vantrel

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vantrel::check(vantrel::cut_into_reads(data, size));
    return 0;
}
