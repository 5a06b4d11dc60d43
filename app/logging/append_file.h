#pragma once

#include <string>
#include <string_view>

namespace vantrel {

// A file opened to have bytes added at its end: it is made if missing and never emptied, and
// every write lands after what is there, whoever else writes to it. Writes go to the system at
// once. Errors are the system's own words ("No space left on device", "File too large").
class AppendFile {
  public:
    // Throws AppendFileError when the file cannot be opened.
    explicit AppendFile(const std::string& path);
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // Writes every byte, or gives why it could not: an empty string once all are written. A
    // file that was deleted (no name left to find it by) fails, as what went to it would be lost.
    std::string write(std::string_view bytes);

  private:
    int fd_ = -1;
};

}  // namespace vantrel
