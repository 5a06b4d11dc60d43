/*
 * Finds, reads and replaces the small files kept between starts. state_path picks the place from
 * the XDG variables, and read_state_file reads a whole file or reports that it is absent.
 * write_state_file makes the private directories, writes into a mkstemp file beside the target,
 * syncs it and renames it over the target. NewFile owns that temporary file, so each throw on the
 * way closes it and removes it.
 */
#include "history/state_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vantrel {
namespace {

// The message reads, for example, "cannot write the command history PATH: No space left on
// device".
[[noreturn]] void fail(std::string_view doing, std::string_view what, const std::string& path,
                       int error) {
    throw HistoryFileError("cannot " + std::string(doing) + " the " + std::string(what) + " " +
                           path + ": " + std::strerror(error));
}

// Closes the descriptor when it goes, and removes the unfinished file while it is one.
class NewFile {
  public:
    explicit NewFile(std::string pattern) : path_(std::move(pattern)) {
        // mkstemp replaces the trailing XXXXXX of path_ in place, so path() then gives the
        // temporary file's real name.
        fd_ = ::mkstemp(path_.data());
        made_ = fd_ >= 0;
    }
    ~NewFile() {
        if (fd_ >= 0) ::close(fd_);
        // After keep() the file has been renamed to the target, so the temporary name is no longer
        // removed.
        if (made_ && !kept_) ::unlink(path_.c_str());
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    // Marks the descriptor closed, so that the destructor does not close it a second time.
    int close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }
    void keep() { kept_ = true; }

  private:
    std::string path_;
    int fd_ = -1;
    bool made_ = false;
    bool kept_ = false;
};

// Makes `dir` and the directories above it that are missing.
int make_directories(const std::string& dir) {
    // The search starts at index 1, so a leading '/' gives no empty part. For "/a/b" the parts are
    // "/a" and then "/a/b", and the loop ends once no slash is left. A part that already exists is
    // accepted.
    for (std::size_t end = dir.find('/', 1);; end = dir.find('/', end + 1)) {
        const std::string part = dir.substr(0, end);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
        if (end == std::string::npos) return 0;
    }
}

}  // namespace

std::optional<std::string> state_path(const char* xdg_state_home, const char* home,
                                      std::string_view name) {
    const std::string file = "/vantrel-serial-tool/" + std::string(name);
    // An XDG_STATE_HOME that is not an absolute path is passed over for HOME.
    if (xdg_state_home && xdg_state_home[0] == '/') return xdg_state_home + file;
    // The brackets build a std::string first, since home is a char pointer.
    if (home && home[0] != '\0') return home + ("/.local/state" + file);
    return std::nullopt;
}

std::optional<std::string> read_state_file(const std::string& path, std::string_view what) {
    // Non-blocking, so that a FIFO put in the file's place cannot hold up the start.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        // An absent file is the first start, not an error.
        if (errno == ENOENT) return std::nullopt;
        fail("read", what, path, errno);
    }
    std::string text;
    int error = 0;
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        error = errno;
    } else if (!S_ISREG(status.st_mode)) {
        // A directory reports EISDIR and any other file that is not regular (a FIFO, a device)
        // reports EINVAL, so the message gives the cause.
        error = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
    } else {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            // A read of 0 bytes ends the file; an interrupted read is tried again.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) error = errno;
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    // fail throws, so the descriptor is closed before it.
    if (error != 0) fail("read", what, path, error);
    return text;
}

void write_state_file(const std::string& path, std::string_view text, std::string_view what) {
    const auto slash = path.rfind('/');
    // A path without a slash lies in the current directory.
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    if (const int error = make_directories(dir); error != 0) fail("write", what, path, error);

    // mkstemp makes the file with mode 0600 whatever the umask.
    NewFile file(path + ".XXXXXX");
    // A failed mkstemp leaves made_ false, so nothing is removed.
    if (file.fd() < 0) fail("write", what, path, errno);
    std::string_view left = text;
    while (!left.empty()) {
        const ssize_t n = ::write(file.fd(), left.data(), left.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail("write", what, path, errno);
        // A short write goes on with the bytes left.
        left.remove_prefix(static_cast<std::size_t>(n));
    }
    // On disk before the rename, so that a power cut cannot leave an empty file in its place.
    if (::fsync(file.fd()) != 0) fail("write", what, path, errno);
    if (file.close() != 0) fail("write", what, path, errno);
    // rename replaces the target in one step, and the temporary file sits beside it in the same
    // directory.
    if (::rename(file.path().c_str(), path.c_str()) != 0) fail("write", what, path, errno);
    file.keep();
}

}  // namespace vantrel
