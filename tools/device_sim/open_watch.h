#pragma once

#include <string>

namespace vantrel::device_sim {

// Tells when a program opens a file: the device, here, when the tool opens its port. Its own
// opens before the watch began are not seen.
class OpenWatch {
  public:
    // Throws std::system_error.
    explicit OpenWatch(const std::string& path);
    ~OpenWatch();
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    // Readable when something happened; non-blocking.
    int fd() const { return fd_; }
    // Takes what happened; returns whether the file was opened.
    bool opened();

  private:
    int fd_ = -1;
};

}  // namespace vantrel::device_sim
