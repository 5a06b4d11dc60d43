#pragma once

#include <cstdint>
#include <string>

#include "options.h"

namespace vantrel::device_sim {

// The text of the n-th record (0 for the first), terminator included.
class RecordSource {
  public:
    explicit RecordSource(const Options& options);
    std::string record(std::uint64_t n) const;

  private:
    void append_line(std::string& out, std::size_t series, std::uint64_t n) const;

    const Options& options_;
};

}  // namespace vantrel::device_sim
