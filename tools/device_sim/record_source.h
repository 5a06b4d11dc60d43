#pragma once

#include <cstdint>
#include <string>

#include "device_sim/options.h"

namespace vantrel::device_sim {

// The text of the n-th record (0 for the first), terminator included.
class RecordSource {
  public:
    explicit RecordSource(const Options& options);
    // Valid until the next call: a replayed record of hundreds of megabytes is not copied.
    const std::string& record(std::uint64_t n);

  private:
    void append_line(std::size_t series, std::uint64_t n);

    const Options& options_;
    std::string made_;
};

}  // namespace vantrel::device_sim
