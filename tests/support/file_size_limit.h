#pragma once

#include <sys/resource.h>

#include <csignal>

namespace vantrel::testing {

// While it lives, files of this process may grow to `limit` bytes, as on a disk that fills
// there: a write beyond fails with EFBIG ("File too large"). The signal such a write raises is
// ignored meanwhile, so that the write reports it. Needs no root and no mount.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t limit) {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = before_;
        lower.rlim_cur = limit;
        set_ = ::setrlimit(RLIMIT_FSIZE, &lower) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, previous_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool is_set() const { return set_; }

  private:
    rlimit before_{};
    void (*previous_handler_)(int) = nullptr;
    bool set_ = false;
};

}  // namespace vantrel::testing
