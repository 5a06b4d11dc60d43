#pragma once

#include <stdexcept>

namespace vantrel {

// A log file that cannot be opened; what() is the system's reason.
class AppendFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace vantrel
