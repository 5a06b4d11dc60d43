#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace vantrel::testing {

// A pseudo-terminal standing in for a device: the tool opens slave_path(), the test plays the
// device on the master side. The slave side is opened once here and kept open, so that the
// master reads no EIO between the tool's opens.
class PtyPair {
  public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& slave_path() const { return slave_path_; }

    // Writes all of `bytes` to the master side, as a device would send them.
    void write(std::string_view bytes);
    // Writes what the tool takes of `bytes` within `timeout`; returns how many bytes that was.
    std::size_t write_within(std::string_view bytes, std::chrono::milliseconds timeout);
    // Reads what the tool wrote, until `count` bytes came or `timeout` passed.
    std::string read(std::size_t count, std::chrono::milliseconds timeout);
    // Everything the tool wrote so far, waiting at most `quiet` for more to come.
    std::string read_available(std::chrono::milliseconds quiet = std::chrono::milliseconds(100));
    // Closes both sides, as when the device is unplugged.
    void hang_up();

  private:
    int master_ = -1;
    int slave_ = -1;
    std::string slave_path_;
};

}  // namespace vantrel::testing
