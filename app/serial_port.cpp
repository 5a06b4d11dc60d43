/*
 * Opens a serial device as a raw 8N1 port at one of a fixed set of baud rates, then reads and
 * writes it with blocking calls that retry on EINTR. Every failure throws SerialError, which
 * carries the path, the operation that failed, errno's text and errno's code. A mutex guards the
 * descriptor in write, is_open and close, so one thread can close the port while another writes.
 * read and bytes_waiting do not take that mutex.
 */
#include "serial_port.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vantrel {

namespace {

// Maps a rate to its termios constant. B0 stands for any rate not listed, and the constructor
// rejects it before anything is opened.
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
            return B0;
    }
}

}  // namespace

SerialPort::SerialPort(const std::string& path, int baudrate) : path_(path) {
    const speed_t speed = speed_constant(baudrate);
    if (speed == B0) {
        throw SerialError(path + ": unsupported baud rate " + std::to_string(baudrate), EINVAL);
    }
    // Non-blocking only while opening: a port without carrier would otherwise block the open.
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) fail("open");
    try {
        termios tio{};
        if (::tcgetattr(fd_, &tio) != 0) fail("tcgetattr");
        ::cfmakeraw(&tio);
        // Clears size, parity, two stop bits and RTS/CTS flow control before setting eight data
        // bits, which gives 8N1 with no hardware flow control. CLOCAL ignores carrier and CREAD
        // enables the receiver.
        tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
        tio.c_cflag |= CS8 | CREAD | CLOCAL;
        tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
        // With VMIN at 0, a read returns whatever has arrived, or 0 once the timer runs out; read
        // below takes that 0 as its end.
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 10;  // a read waits at most one second
        if (::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0) fail("cfsetspeed");
        if (::tcsetattr(fd_, TCSANOW, &tio) != 0) fail("tcsetattr");
        const int flags = ::fcntl(fd_, F_GETFL);
        // Back to blocking mode now that the open is done, so reads wait under VTIME instead of
        // failing with EAGAIN at once.
        if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) fail("fcntl");
        // Boards reset or start talking on DTR/RTS; a pseudo-terminal has no modem lines.
        int lines = TIOCM_DTR | TIOCM_RTS;
        // ENOTTY or EINVAL means the device has no modem lines, which is accepted here; any other
        // errno fails the open.
        if (::ioctl(fd_, TIOCMBIS, &lines) != 0 && errno != ENOTTY && errno != EINVAL) {
            fail("set DTR/RTS");
        }
    } catch (...) {
        ::close(fd_);
        // A constructor that throws gets no destructor call, so this catch is the only place the
        // descriptor is closed on failure.
        fd_ = -1;
        throw;
    }
}

SerialPort::~SerialPort() {
    close();
}

void SerialPort::fail(const char* operation) const {
    // errno is copied first because building the message allocates and may change it.
    const int code = errno;
    throw SerialError(path_ + ": " + operation + ": " + std::strerror(code), code);
}

std::size_t SerialPort::bytes_waiting() const {
    int count = 0;
    if (fd_ < 0) {
        errno = EBADF;
        fail("bytes waiting");
    }
    // FIONREAD reports bytes received and not yet read, without consuming them.
    if (::ioctl(fd_, FIONREAD, &count) != 0) fail("bytes waiting");
    return static_cast<std::size_t>(count);
}

std::string SerialPort::read(std::size_t count) {
    std::string bytes(count, '\0');
    std::size_t got = 0;
    // Loops until `count` bytes arrive or a read times out, so the result may be shorter than
    // asked, down to empty.
    while (got < count) {
        const ssize_t n = ::read(fd_, bytes.data() + got, count - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("read");
        }
        if (n == 0) break;  // time-out, or the device went away
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

void SerialPort::write(std::string_view bytes) {
    std::lock_guard lock(close_mutex_);
    if (fd_ < 0) {
        errno = EBADF;
        fail("write");
    }
    while (!bytes.empty()) {
        // A write may take only part of the bytes; what it took is dropped and the rest is written
        // again. The lock is held throughout, so close waits for the write to finish.
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("write");
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

bool SerialPort::is_open() const {
    std::lock_guard lock(close_mutex_);
    return fd_ >= 0;
}

void SerialPort::close() {
    std::lock_guard lock(close_mutex_);
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

}  // namespace vantrel
