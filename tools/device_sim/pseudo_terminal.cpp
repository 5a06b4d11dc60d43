/*
 * Opens a pseudo-terminal pair, puts the other end into raw mode and the master into non-blocking
 * mode, and keeps the other end's path so it can be published through a symbolic link. The
 * destructor removes that link only while it still resolves to this device, then closes both ends.
 * unread asks the kernel how many written bytes still wait for a reader.
 */
#include "pseudo_terminal.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

namespace vantrel::device_sim {

namespace {
[[noreturn]] void fail(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}
}  // namespace

PseudoTerminal::PseudoTerminal() {
    std::array<char, 256> name{};
    // openpty fills `name` with the path of the other end, which is the path a tool opens.
    if (::openpty(&master_, &slave_, name.data(), nullptr, nullptr) != 0) fail("openpty");
    device_path_ = name.data();
    // A device's bytes pass unchanged: no echo back to the device, no line editing, no
    // newline translation in either direction.
    termios tio{};
    if (::tcgetattr(slave_, &tio) != 0) fail("tcgetattr");
    ::cfmakeraw(&tio);
    if (::tcsetattr(slave_, TCSANOW, &tio) != 0) fail("tcsetattr");
    // The current flags are read and kept, with O_NONBLOCK added, so a write to a full master
    // fails with EAGAIN instead of blocking.
    if (::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK) != 0) fail("fcntl");
}

PseudoTerminal::~PseudoTerminal() {
    if (link_) {
        std::array<char, 256> target{};
        // readlink adds no terminating zero, so `n` gives the length for the comparison below.
        const ssize_t n = ::readlink(link_->c_str(), target.data(), target.size() - 1);
        // A link that has since been pointed at another device is left in place.
        if (n >= 0 &&
            std::string_view(target.data(), static_cast<std::size_t>(n)) == device_path_) {
            ::unlink(link_->c_str());
        }
    }
    ::close(slave_);
    ::close(master_);
}

void PseudoTerminal::link(const std::string& path) {
    struct stat st {};
    // Only a symbolic link is removed; any other file at `path` makes symlink fail, reported as
    // "symlink <path>".
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) ::unlink(path.c_str());
    if (::symlink(device_path_.c_str(), path.c_str()) != 0) fail("symlink " + path);
    link_ = path;
}

std::size_t PseudoTerminal::unread() const {
    int count = 0;
    // FIONREAD on the other end counts the bytes queued for its reader, which are the master's
    // writes not yet consumed.
    if (::ioctl(slave_, FIONREAD, &count) != 0) fail("FIONREAD");
    return static_cast<std::size_t>(count);
}

}  // namespace vantrel::device_sim
