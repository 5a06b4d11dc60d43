/*
 * Watches one path for IN_OPEN events through a non-blocking inotify instance. A caller polls fd()
 * until it is readable, then calls opened(), which drains every queued event and reports whether
 * any of them was an open.
 */
#include "device_sim/open_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace vantrel::device_sim {

OpenWatch::OpenWatch(const std::string& path) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "inotify_init1");
    if (::inotify_add_watch(fd_, path.c_str(), IN_OPEN) < 0) {
        // errno is saved first because close may overwrite it.
        const int error = errno;
        ::close(fd_);
        throw std::system_error(error, std::generic_category(), "watch " + path);
    }
}

OpenWatch::~OpenWatch() {
    ::close(fd_);
}

bool OpenWatch::opened() {
    bool opened = false;
    alignas(inotify_event) std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        // A zero read or any failure other than EINTR ends the loop; this includes EAGAIN once the
        // queue is empty.
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            inotify_event event{};
            std::memcpy(&event, buffer.data() + at, sizeof event);
            opened = opened || (event.mask & IN_OPEN) != 0;
            // Each event is a fixed header followed by len name bytes. Reading continues past the
            // first open, so every event is taken and fd() stops being readable.
            at += static_cast<ssize_t>(sizeof event + event.len);
        }
    }
    return opened;
}

}  // namespace vantrel::device_sim
