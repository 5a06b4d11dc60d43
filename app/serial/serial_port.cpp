#include "serial/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "serial/line_speed.h"
#include "serial/printable.h"

namespace vantrel {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds read_wait{1000};
// A device that neither takes a byte nor drains any of what the driver holds for it for this
// long is stuck (a board whose USB stack no longer reads, say): the write gives up rather than
// hold its caller for ever. A slow line drains all the while, however long the text.
constexpr milliseconds stall_limit{3000};
constexpr int write_poll_ms = 100;

speed_t speed_constant(int baudrate) {
    switch (baudrate) {
        case 1200:
            return B1200;
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        case 230400:
            return B230400;
        case 460800:
            return B460800;
        case 921600:
            return B921600;
        default:
            return B0;  // set through termios2
    }
}

}  // namespace

SerialPort::SerialPort(const std::string& path, int baudrate, ModemLines lines) : path_(path) {
    // Non-blocking, so that no open, read or write waits on the device longer than it chooses:
    // a port without carrier would otherwise block the open, and a stuck device a write.
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) fail("open");  // EBUSY: held by another, in the way TIOCEXCL holds it
    try {
        // Ours alone: another copy of the tool, a terminal program or a modem manager probing
        // new devices would take half the bytes. The lock holds against root too.
        if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) fail("lock");
        termios tio{};
        if (::tcgetattr(fd_, &tio) != 0) fail("tcgetattr");
        ::cfmakeraw(&tio);
        tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
        tio.c_cflag |= CS8 | CREAD | CLOCAL;
        tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        const speed_t speed = speed_constant(baudrate);
        // The input's own rate is left as the last open set it (cfsetispeed does not touch it):
        // none, so that the input follows the output.
        tio.c_cflag &= ~static_cast<tcflag_t>(CIBAUD);
        if (speed != B0 && (::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0)) {
            fail("cfsetspeed");
        }
        if (::tcsetattr(fd_, TCSANOW, &tio) != 0) fail("tcsetattr");
        if (speed == B0 && set_line_speed(fd_, static_cast<unsigned>(baudrate)) != 0) {
            fail("set baud rate");
        }
        check_speed(baudrate);
        // Keeps out those that open the device without locking it (root excepted).
        if (::ioctl(fd_, TIOCEXCL) != 0) fail("exclusive use");
        // Boards reset or start talking on DTR/RTS; a pseudo-terminal has no modem lines.
        apply_modem_lines(lines);
    } catch (...) {
        ::close(fd_);
        fd_ = -1;
        throw;
    }
}

SerialPort::~SerialPort() {
    close();
}

void SerialPort::check_speed(int baudrate) const {
    // A driver may take a rate it cannot make and set another (a UART's nearest divisor, or its
    // default when far out of range): a few per cent is what a line tolerates.
    const LineSpeed set = line_speed(fd_);
    if (set.output < 0) fail("read baud rate");
    for (const long speed : {set.input, set.output}) {
        if (std::labs(speed - baudrate) * 100 > 3L * baudrate) {
            throw SerialError(printable(path_) + ": the driver refused " +
                                  std::to_string(baudrate) + " baud (it set " +
                                  std::to_string(speed) + ")",
                              EINVAL);
        }
    }
}

void SerialPort::fail(const char* operation) const {
    const int code = errno;
    throw SerialError(printable(path_) + ": " + operation + ": " + std::strerror(code), code);
}

std::size_t SerialPort::bytes_waiting() const {
    int count = 0;
    if (fd_ < 0) {
        errno = EBADF;
        fail("bytes waiting");
    }
    if (::ioctl(fd_, FIONREAD, &count) != 0) fail("bytes waiting");
    return static_cast<std::size_t>(count);
}

bool SerialPort::wait_readable(std::chrono::milliseconds timeout) const {
    pollfd ready{fd_, POLLIN, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(timeout.count()));
    if (polled < 0 && errno != EINTR) fail("wait");
    return polled > 0 && (ready.revents & POLLIN) != 0;
}

std::string SerialPort::read(std::size_t count) {
    std::string bytes(count, '\0');
    std::size_t got = 0;
    const Clock::time_point deadline = Clock::now() + read_wait;
    while (got < count) {
        const ssize_t n = ::read(fd_, bytes.data() + got, count - got);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0) break;  // the device went away
        if (errno == EINTR) continue;
        if (errno != EAGAIN) fail("read");
        const auto left = std::chrono::ceil<milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        pollfd ready{fd_, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(left));
        if (polled < 0 && errno != EINTR) fail("read");
        // Hung up without data: the next query for waiting bytes tells.
        if (polled == 0 || (polled > 0 && (ready.revents & POLLIN) == 0)) break;
    }
    bytes.resize(got);
    return bytes;
}

int SerialPort::bytes_queued_for_output() const {
    int count = 0;
    return ::ioctl(fd_, TIOCOUTQ, &count) == 0 ? count : -1;
}

void SerialPort::write(std::string_view bytes) {
    std::lock_guard lock(close_mutex_);
    if (fd_ < 0) {
        errno = EBADF;
        fail("write");
    }
    Clock::time_point last_progress = Clock::now();
    int queued = bytes_queued_for_output();
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            last_progress = Clock::now();
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) fail("write");
        pollfd ready{fd_, POLLOUT, 0};
        if (::poll(&ready, 1, write_poll_ms) < 0 && errno != EINTR) fail("write");
        // The driver's queue going down is the line draining: slow, not stuck.
        const int now_queued = bytes_queued_for_output();
        if (now_queued < queued) last_progress = Clock::now();
        queued = now_queued;
        if (Clock::now() - last_progress > stall_limit) {
            errno = ETIMEDOUT;
            fail("write");
        }
    }
}

bool SerialPort::is_open() const {
    std::lock_guard lock(close_mutex_);
    return fd_ >= 0;
}

void SerialPort::apply_modem_lines(ModemLines lines) {
    int raise = (lines.dtr ? TIOCM_DTR : 0) | (lines.rts ? TIOCM_RTS : 0);
    int drop = (lines.dtr ? 0 : TIOCM_DTR) | (lines.rts ? 0 : TIOCM_RTS);
    lines_ = lines;
    // Linux's pseudo-terminals answer every modem ioctl with ENOTTY; some drivers with EINVAL.
    const auto absent = [] { return errno == ENOTTY || errno == EINVAL; };
    has_modem_lines_ = true;
    if (raise != 0 && ::ioctl(fd_, TIOCMBIS, &raise) != 0) {
        if (!absent()) fail("set DTR/RTS");
        has_modem_lines_ = false;
    }
    if (drop != 0 && ::ioctl(fd_, TIOCMBIC, &drop) != 0) {
        if (!absent()) fail("clear DTR/RTS");
        has_modem_lines_ = false;
    }
}

void SerialPort::set_modem_lines(ModemLines lines) {
    std::lock_guard lock(close_mutex_);
    if (fd_ < 0) {
        errno = EBADF;
        fail("set DTR/RTS");
    }
    apply_modem_lines(lines);
}

ModemLines SerialPort::modem_lines() const {
    std::lock_guard lock(close_mutex_);
    return lines_;
}

bool SerialPort::has_modem_lines() const {
    std::lock_guard lock(close_mutex_);
    return has_modem_lines_;
}

void SerialPort::close() {
    std::lock_guard lock(close_mutex_);
    if (fd_ >= 0) {
        // The exclusive mode belongs to the device, not the descriptor: it would outlast us
        // where another descriptor stays open on it.
        ::ioctl(fd_, TIOCNXCL);
        ::close(fd_);
        fd_ = -1;
    }
}

}  // namespace vantrel
