/*
 * Reads a replay file whole into memory and cuts it into the records that are then sent in turn,
 * one per line or one per group of lines ended by an empty line. load_replay replaces the options'
 * texts with these records and, unless looping, caps the record count so the file plays once.
 */
#include "device_sim/replay_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace vantrel::device_sim {

std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        // Each piece keeps its "\n": "a\nb" gives "a\n" and "b".
        const auto length = end == text.npos ? text.size() : end + 1;
        lines.emplace_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

std::vector<std::string> split_groups(std::string_view text) {
    std::vector<std::string> records;
    std::string group;
    for (std::string& line : split_lines(text)) {
        // A "\r\n" line is not "\n" alone, so it joins the group instead of ending it.
        if (line != "\n") {
            group += line;
            continue;
        }
        // "a\nb\n\nc\n" gives "a\nb\n\t" and "c\n\t"; two empty lines in a row give a record of
        // "\t" alone.
        group.push_back('\t');
        records.push_back(std::move(group));
        group.clear();
    }
    if (!group.empty()) records.push_back(group + '\t');
    return records;
}

void load_replay(Options& options) {
    const std::string& path = *options.replay;
    const auto fail = [&](int error) {
        throw std::runtime_error("cannot read " + path + ": " + std::strerror(error));
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) fail(errno);
    std::string text;
    int error = 0;
    struct stat status {};
    // Errors are held in `error` so the descriptor is closed on every path before throwing.
    if (::fstat(fd, &status) != 0) {
        error = errno;
    } else if (S_ISDIR(status.st_mode)) {
        // open succeeds on a directory, so it is refused here with the error reading it would
        // give.
        error = EISDIR;
    } else {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            // An interrupted read is retried; a read of 0 bytes is the end of the file.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) error = errno;
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    if (error != 0) fail(error);
    options.texts = options.groups ? split_groups(text) : split_lines(text);
    const std::uint64_t records = options.texts.size();
    // An empty file has nothing to send, looping or not.
    if (!options.loop || records == 0) {
        // With four records, a count of 10 becomes 4, a count of 2 stays 2, and no count becomes
        // 4; a looping, non-empty file keeps its count as given.
        options.count = std::min(options.count.value_or(records), records);
    }
}

}  // namespace vantrel::device_sim
