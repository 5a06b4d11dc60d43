#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "logging/append_file.h"

namespace vantrel {

// Adds bytes to the end of a file on a thread of its own, so that whoever hands them over never
// waits for the disk. What is handed over is kept in memory until written, up to about `limit`
// bytes: past it append() says so, and whoever hands bytes over should wait for `on_room`
// before the next ones (the writer itself drops nothing). The first write that fails stops the
// writing: `on_failure` gets the system's reason, and what is handed over from then on is let go.
// The callbacks run on the writer's thread.
class LogWriter {
  public:
    struct Listener {
        // Once fewer than `limit` bytes wait again, after an append() that returned false.
        std::function<void()> on_room;
        std::function<void(const std::string& reason)> on_failure;
    };
    static constexpr std::size_t default_limit = 1024 * 1024;

    // Throws AppendFileError when the file cannot be opened.
    LogWriter(const std::string& path, Listener listener, std::size_t limit = default_limit);
    // Writes all that waits, then ends the thread.
    ~LogWriter();
    LogWriter(const LogWriter&) = delete;
    LogWriter& operator=(const LogWriter&) = delete;

    // Hands `bytes` over; false when `limit` or more bytes now wait to be written.
    bool append(std::string_view bytes);

  private:
    void write_all();

    AppendFile file_;
    const Listener listener_;
    const std::size_t limit_;
    std::mutex mutex_;
    std::condition_variable handed_over_;
    std::string pending_;
    std::size_t waiting_ = 0;  // handed over and not yet written: pending_ and the write going on
    bool told_full_ = false;
    bool failed_ = false;
    bool closing_ = false;
    std::thread thread_;  // last: starts once the rest is made
};

}  // namespace vantrel
