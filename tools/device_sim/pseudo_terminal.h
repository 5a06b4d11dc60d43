#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel::device_sim {

// A pseudo-terminal in raw mode, seen from the device's end (the master). The other end is
// opened here too and kept open: without that, reading the master fails with EIO while no
// one has the device open, and what is written before the tool opens it is lost.
class PseudoTerminal {
  public:
    // Throws std::system_error.
    PseudoTerminal();
    // Also removes the link, if it still points here.
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& device_path() const { return device_path_; }
    // Non-blocking.
    int master() const { return master_; }

    // Makes `path` a symbolic link to the device; an existing symbolic link is replaced.
    void link(const std::string& path);

    // Bytes written to the master that the other side has not read yet.
    std::size_t unread() const;

  private:
    int master_ = -1;
    int slave_ = -1;
    std::string device_path_;
    std::optional<std::string> link_;
};

}  // namespace vantrel::device_sim
