#pragma once

#include <iostream>
#include <sstream>
#include <string>

namespace vantrel::testing {

// Collects what std::cout (or another stream) receives while it lives; restores the stream
// when it goes.
class CaptureStdout {
  public:
    explicit CaptureStdout(std::ostream& stream = std::cout)
        : stream_(stream), old_(stream.rdbuf(buffer_.rdbuf())) {}
    ~CaptureStdout() { stream_.rdbuf(old_); }
    CaptureStdout(const CaptureStdout&) = delete;
    CaptureStdout& operator=(const CaptureStdout&) = delete;

    std::string text() const { return buffer_.str(); }

  private:
    std::ostringstream buffer_;
    std::ostream& stream_;
    std::streambuf* old_;
};

}  // namespace vantrel::testing
