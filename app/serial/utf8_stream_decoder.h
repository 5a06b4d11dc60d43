#pragma once

#include <string>
#include <string_view>

namespace vantrel {

// Turns the bytes of successive reads into valid UTF-8 text. Bytes that cannot be part of
// valid UTF-8 are dropped without notice. A character whose bytes are split between two reads
// is kept back (at most 3 bytes) and completed by the next read instead of being lost.
class Utf8StreamDecoder {
  public:
    std::string decode(std::string_view bytes);

  private:
    std::string pending_;
};

}  // namespace vantrel
