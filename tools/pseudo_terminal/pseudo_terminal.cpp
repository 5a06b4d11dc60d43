/*
 * Opens the same raw pseudo-terminal pair and adds timed writes and reads on the master end. Each
 * of them loops over non-blocking calls and waits in poll between them against a steady_clock
 * deadline, returning what got through when time runs out. hang_up closes both ends and sets them
 * to -1, so a later call, the destructor's included, closes nothing.
 */
#include "pseudo_terminal/pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>

namespace vantrel {

namespace {
[[noreturn]] void fail(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// Whole milliseconds left, rounded down, and 0 once the deadline has passed, which callers take as
// time up: 1.7 ms left gives 1.
int milliseconds_until(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<long>(left.count(), 0));
}
}  // namespace

PseudoTerminal::PseudoTerminal() {
    std::array<char, 256> name{};
    if (::openpty(&master_, &slave_, name.data(), nullptr, nullptr) != 0) fail("openpty");
    device_path_ = name.data();
    // A device's bytes pass unchanged: no echo back to the device, no line editing, no
    // newline translation in either direction.
    termios tio{};
    if (::tcgetattr(slave_, &tio) != 0) fail("tcgetattr");
    ::cfmakeraw(&tio);
    if (::tcsetattr(slave_, TCSANOW, &tio) != 0) fail("tcsetattr");
    if (::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK) != 0) fail("fcntl");
}

PseudoTerminal::~PseudoTerminal() {
    if (link_) {
        std::array<char, 256> target{};
        const ssize_t n = ::readlink(link_->c_str(), target.data(), target.size() - 1);
        if (n >= 0 &&
            std::string_view(target.data(), static_cast<std::size_t>(n)) == device_path_) {
            ::unlink(link_->c_str());
        }
    }
    // Goes through hang_up so that ends already closed by an earlier hang_up are not closed again.
    hang_up();
}

void PseudoTerminal::link(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) ::unlink(path.c_str());
    if (::symlink(device_path_.c_str(), path.c_str()) != 0) fail("symlink " + path);
    link_ = path;
}

std::size_t PseudoTerminal::unread() const {
    int count = 0;
    if (::ioctl(slave_, FIONREAD, &count) != 0) fail("FIONREAD");
    return static_cast<std::size_t>(count);
}

void PseudoTerminal::write(std::string_view bytes) {
    // Each pass takes what the tool accepts within an hour and continues with the rest, so this
    // returns only once every byte is written.
    while (!bytes.empty())
        bytes.remove_prefix(write_within(bytes, std::chrono::hours(1)));
}

std::size_t PseudoTerminal::write_within(std::string_view bytes,
                                         std::chrono::milliseconds timeout) {
    std::size_t written = 0;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (written < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.data() + written, bytes.size() - written);
        if (n >= 0) {
            // A partial write only advances `written`; the loop writes the rest.
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (errno == EINTR) continue;
        // EAGAIN means the pty buffer is full; any other error throws.
        if (errno != EAGAIN) fail("write to pty master");
        const int left = milliseconds_until(deadline);
        // Returning fewer bytes than given tells the caller the tool stopped reading.
        if (left == 0) break;
        pollfd p{master_, POLLOUT, 0};
        ::poll(&p, 1, std::min(left, 100));
    }
    return written;
}

std::string PseudoTerminal::read(std::size_t count, std::chrono::milliseconds timeout) {
    std::string out;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (out.size() < count) {
        const int left = milliseconds_until(deadline);
        if (left == 0) break;
        pollfd p{master_, POLLIN, 0};
        // A poll timeout or error ends the read with what came so far.
        if (::poll(&p, 1, left) <= 0) break;
        std::array<char, 4096> buf;
        // Asks for no more than is still wanted: with 10 wanted and 4 read, at most 6 more.
        const ssize_t n = ::read(master_, buf.data(), std::min(buf.size(), count - out.size()));
        if (n <= 0) break;
        out.append(buf.data(), static_cast<std::size_t>(n));
    }
    return out;
}

std::string PseudoTerminal::read_available(std::chrono::milliseconds quiet) {
    std::string out;
    for (;;) {
        pollfd p{master_, POLLIN, 0};
        // Each wait starts afresh, so reading goes on while data keeps coming within `quiet` of
        // the last arrival and stops at the first longer gap.
        if (::poll(&p, 1, static_cast<int>(quiet.count())) <= 0) break;
        std::array<char, 4096> buf;
        const ssize_t n = ::read(master_, buf.data(), buf.size());
        if (n <= 0) break;
        out.append(buf.data(), static_cast<std::size_t>(n));
    }
    return out;
}

void PseudoTerminal::hang_up() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
    // Setting -1 makes later calls skip both closes.
    slave_ = master_ = -1;
}

}  // namespace vantrel
