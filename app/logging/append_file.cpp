/*
 * Wraps a descriptor opened with O_APPEND, so the system puts each write at the file's end as it
 * is then. write checks the link count first, then loops until every byte is written, retrying on
 * interrupts and returning the text of the first error.
 */
#include "logging/append_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "logging/append_file_error.h"

namespace vantrel {

AppendFile::AppendFile(const std::string& path)
    : fd_(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666)) {
    if (fd_ < 0) throw AppendFileError(std::strerror(errno));
}

AppendFile::~AppendFile() {
    ::close(fd_);
}

std::string AppendFile::write(std::string_view bytes) {
    struct stat status {};
    if (::fstat(fd_, &status) != 0) return std::strerror(errno);
    // A link count of zero means the file was removed while open; this is reported as ENOENT's
    // text.
    if (status.st_nlink == 0) return std::strerror(ENOENT);
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return std::strerror(errno);
        }
        // A short write goes on with the bytes left.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

}  // namespace vantrel
