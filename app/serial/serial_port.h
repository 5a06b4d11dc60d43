#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>

#include "serial/modem_lines.h"

namespace vantrel {

// A failure of the port; what() is the system's own text (strerror), prefixed by the device.
class SerialError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
    int error_code() const { return code_; }
    SerialError(const std::string& what, int code) : std::runtime_error(what), code_(code) {}

  private:
    int code_ = 0;
};

// A serial device opened over POSIX termios: raw 8N1 at any whole baud rate, no flow control, DTR
// and RTS as asked (asserted unless told otherwise) where the device has modem lines, reads that
// wait at most one second, writes that wait as long as the device keeps taking bytes. The device is
// held exclusively (flock and TIOCEXCL) while open.
//
// One reader thread (bytes_waiting, read, close) and one writer thread (write, is_open) may use
// it at the same time: write, set_modem_lines and close exclude each other, so neither reaches a
// descriptor that was closed and perhaps reused.
class SerialPort {
  public:
    // Opens `path` at `baudrate`; throws SerialError, with EBUSY or EWOULDBLOCK where another
    // holds the device.
    SerialPort(const std::string& path, int baudrate, ModemLines lines = {});
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Bytes the driver holds for reading. Fails (EIO) once the device has gone away, which a read
    // does not show: it returns nothing, as when no byte came.
    std::size_t bytes_waiting() const;
    // Waits at most `timeout` for a byte to read; true once one waits.
    bool wait_readable(std::chrono::milliseconds timeout) const;
    // Reads up to `count` bytes, waiting at most one second for them.
    std::string read(std::size_t count);
    // Hands all of `bytes` to the driver, however long a slow line takes to accept them; fails
    // (ETIMEDOUT) once the device has neither taken nor drained a byte for three seconds.
    void write(std::string_view bytes);
    bool is_open() const;
    void close();

    // Raises or drops DTR and RTS at once. A device without modem lines (a pseudo-terminal)
    // takes this without a change; throws SerialError where a device with them refuses.
    void set_modem_lines(ModemLines lines);
    // The lines as last set: where the device has no modem lines, what they would be.
    ModemLines modem_lines() const;
    // Whether the device has modem lines to set (a pseudo-terminal has none).
    bool has_modem_lines() const;

    const std::string& path() const { return path_; }

  private:
    [[noreturn]] void fail(const char* operation) const;
    // Throws unless the driver set about `baudrate`.
    void check_speed(int baudrate) const;
    // What the driver still holds to send; -1 where it does not tell.
    int bytes_queued_for_output() const;
    // With close_mutex_ held.
    void apply_modem_lines(ModemLines lines);

    std::string path_;
    int fd_ = -1;
    ModemLines lines_;
    bool has_modem_lines_ = false;
    mutable std::mutex close_mutex_;
};

}  // namespace vantrel
