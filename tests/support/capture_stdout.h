#pragma once

#include <iostream>
#include <mutex>
#include <streambuf>
#include <string>

namespace vantrel::testing {

// Collects what std::cout (or another stream) receives while it lives; restores the stream
// when it goes. Reader threads print while the test reads, so the collected text is guarded.
class CaptureStdout {
  public:
    explicit CaptureStdout(std::ostream& stream = std::cout)
        : stream_(stream), old_(stream.rdbuf(&buffer_)) {}
    ~CaptureStdout() { stream_.rdbuf(old_); }
    CaptureStdout(const CaptureStdout&) = delete;
    CaptureStdout& operator=(const CaptureStdout&) = delete;

    std::string text() const { return buffer_.text(); }

  private:
    // An unbuffered stream buffer: every character reaches the guarded text at once.
    class GuardedBuffer : public std::streambuf {
      public:
        std::string text() const {
            std::lock_guard lock(mutex_);
            return text_;
        }

      protected:
        int_type overflow(int_type c) override {
            if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
            std::lock_guard lock(mutex_);
            text_.push_back(traits_type::to_char_type(c));
            return c;
        }
        std::streamsize xsputn(const char* s, std::streamsize n) override {
            std::lock_guard lock(mutex_);
            text_.append(s, static_cast<std::size_t>(n));
            return n;
        }

      private:
        mutable std::mutex mutex_;
        std::string text_;
    };

    GuardedBuffer buffer_;
    std::ostream& stream_;
    std::streambuf* old_;
};

}  // namespace vantrel::testing
