/*
 * Helpers for the logging tests: a scratch directory owned by one object and removed with it, plus
 * whole-file binary read and write.
 */
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vantrel::testing {

// A folder of the test's own, removed with everything in it.
class TemporaryFolder {
  public:
    TemporaryFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "logging_tests.XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place; on failure path_ stays empty, which is_made
        // reports and the destructor skips.
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TemporaryFolder() {
        if (!path_.empty()) std::filesystem::remove_all(path_);
    }
    // No copies, so only one object ever removes the folder.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    bool is_made() const { return !path_.empty(); }
    // An empty name gives the folder itself, with a trailing separator.
    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

inline std::string contents(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    // A missing file reads as empty.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::string& file, const std::string& bytes) {
    // Replaces any earlier contents.
    std::ofstream(file, std::ios::binary) << bytes;
}

}  // namespace vantrel::testing
