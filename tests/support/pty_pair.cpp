/*
 * Opens a pseudo-terminal pair and lets a test act as the device on its master side. The
 * constructor opens both ends, sets the slave raw and makes the master non-blocking. write and
 * write_within loop on ::write, waiting in poll() while the terminal's buffer is full; read and
 * read_available poll before each ::read. Every method works on the two shared descriptors;
 * hang_up, also run by the destructor, closes them.
 */
#include "pty_pair.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace vantrel::testing {

namespace {
// Builds its message from strerror(errno), so it has to run straight after the failing call,
// before anything else changes errno.
[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}
}  // namespace

PtyPair::PtyPair() {
    char name[256] = {};
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) fail("openpty");
    slave_path_ = name;
    // Raw on both sides, so that bytes pass unchanged in both directions.
    termios tio{};
    ::tcgetattr(slave_, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slave_, TCSANOW, &tio);
    // Writes wait in poll(), so that a writer can give up on a device nobody reads.
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyPair::~PtyPair() {
    hang_up();
}

void PtyPair::write(std::string_view bytes) {
    // Each call gets an hour and may still return fewer bytes than asked, so the written prefix is
    // dropped and the rest tried again until nothing is left.
    while (!bytes.empty())
        bytes.remove_prefix(write_within(bytes, std::chrono::hours(1)));
}

std::size_t PtyPair::write_within(std::string_view bytes, std::chrono::milliseconds timeout) {
    std::size_t written = 0;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (written < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.data() + written, bytes.size() - written);
        if (n >= 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN) fail("write to pty master");
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        // Waits for room at most 100 ms at a time, so the deadline is looked at again at least
        // that often; a timeout simply loops back to another write.
        pollfd p{master_, POLLOUT, 0};
        ::poll(&p, 1, static_cast<int>(std::min<long>(left.count(), 100)));
    }
    return written;
}

std::string PtyPair::read(std::size_t count, std::chrono::milliseconds timeout) {
    std::string out;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (out.size() < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char buf[4096];
        // Asks for no more than is still missing, so the result never grows past `count`.
        const ssize_t n = ::read(master_, buf, std::min(sizeof buf, count - out.size()));
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

std::string PtyPair::read_available(std::chrono::milliseconds quiet) {
    std::string out;
    for (;;) {
        pollfd p{master_, POLLIN, 0};
        // The quiet time starts over after each chunk, so this returns only once `quiet` passes
        // with nothing new, or on a read error or end of file.
        if (::poll(&p, 1, static_cast<int>(quiet.count())) <= 0) break;
        char buf[4096];
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

void PtyPair::hang_up() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
    // With both set to -1, a later call, such as the destructor's after an explicit hang_up,
    // closes nothing.
    slave_ = master_ = -1;
}

}  // namespace vantrel::testing
