#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

// A pseudo-terminal in raw mode, seen from the device's end (the master): the simulated device
// and the tests play a device on it while the tool opens device_path(). The other end is opened
// here too and kept open: without that, reading the master fails with EIO while no one has the
// device open, and what is written before the tool opens it is lost.
class PseudoTerminal {
  public:
    // Throws std::system_error.
    PseudoTerminal();
    // Also removes the link, if it still points here.
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& device_path() const { return device_path_; }
    // Non-blocking: writes and reads below wait in poll(), so a writer can give up on a tool
    // that reads nothing.
    int master() const { return master_; }

    // Makes `path` a symbolic link to the device; an existing symbolic link is replaced.
    void link(const std::string& path);

    // Bytes written to the master that the other side has not read yet.
    std::size_t unread() const;

    // Writes all of `bytes`, as a device would send them.
    void write(std::string_view bytes);
    // Writes what the tool takes of `bytes` within `timeout`; returns how many bytes that was.
    std::size_t write_within(std::string_view bytes, std::chrono::milliseconds timeout);
    // Reads what the tool wrote, until `count` bytes came or `timeout` passed.
    std::string read(std::size_t count, std::chrono::milliseconds timeout);
    // Everything the tool wrote so far, waiting at most `quiet` for more to come.
    std::string read_available(std::chrono::milliseconds quiet = std::chrono::milliseconds(100));
    // Closes both ends, as when the device is unplugged.
    void hang_up();

  private:
    int master_ = -1;
    int slave_ = -1;
    std::string device_path_;
    std::optional<std::string> link_;
};

}  // namespace vantrel
