// How fast the simulated device replays a saved session that is one long line, against how
// fast a pseudo-terminal carries bytes at all, measured in the same run.
// Usage: bench_replay_long_line [MEGABYTES] (200 unless given)

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "pseudo_terminal/pseudo_terminal.h"

// Passed to posix_spawn, so the device simulator starts with this process's environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Reads `count` bytes from `fd`; returns how many came before ten quiet seconds.
std::size_t read_all(int fd, std::size_t count) {
    // Each read takes whatever is waiting, up to 64 KiB, and the loop adds the pieces up until
    // `count` bytes have come.
    std::vector<char> buffer(1 << 16);
    std::size_t got = 0;
    while (got < count) {
        pollfd p{fd, POLLIN, 0};
        // A poll result of 0 means ten seconds with nothing to read, and a negative one means an
        // error. A read of 0 or less also ends the loop, so the caller gets a short count and
        // decides what it means.
        if (::poll(&p, 1, 10000) <= 0) break;
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

double megabytes_per_second(std::size_t bytes, Clock::duration took) {
    // Megabytes here are decimal: 200,000,000 bytes in 0.5 s gives 400 MB/s.
    return static_cast<double>(bytes) / 1e6 / std::chrono::duration<double>(took).count();
}

// The pseudo-terminal alone: one thread writes the line into it, this one reads it.
double pty_speed(const std::string& line) {
    vantrel::PseudoTerminal pty;
    const int fd = ::open(pty.device_path().c_str(), O_RDONLY | O_NOCTTY);
    if (fd < 0) std::exit(2);
    const auto start = Clock::now();
    // The write runs on its own thread so that reading goes on alongside it. The time covers both,
    // from the start until the last byte is read.
    std::thread writer([&] { pty.write(line); });
    const std::size_t got = read_all(fd, line.size());
    const auto took = Clock::now() - start;
    writer.join();
    ::close(fd);
    // A short read would make the speed meaningless, so it ends the run like any other setup
    // failure.
    if (got != line.size()) std::exit(2);
    return megabytes_per_second(got, took);
}

double replay_speed(const std::string& file, const std::string& link, std::size_t size) {
    int out[2];
    if (::pipe(out) != 0) std::exit(2);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe's write end. The read end is closed in the
    // child, so only this process reads it.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args = {DEVICE_SIM, "--replay", file, "--rate", "0", "--link", link};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, DEVICE_SIM, &actions, nullptr, argv.data(), environ) != 0) {
        std::exit(2);
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // The first line is the device's path: the link is there once it is printed.
    char c = 0;
    // Reading up to the first newline waits until the simulator has made the link. If the child
    // exits first, the read returns 0 and the open below fails.
    while (::read(out[0], &c, 1) == 1 && c != '\n') {
    }
    const int fd = ::open(link.c_str(), O_RDONLY | O_NOCTTY);
    if (fd < 0) std::exit(2);
    // The clock starts only after the link is open, so spawning and startup stay out of the
    // figure.
    const auto start = Clock::now();
    const std::size_t got = read_all(fd, size);
    const auto took = Clock::now() - start;
    ::close(fd);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(out[0]);
    // Exits with 1 rather than 2, which keeps a replay that stopped short apart from a setup
    // failure.
    if (got != size) {
        std::printf("only %zu of %zu bytes came\n", got, size);
        std::exit(1);
    }
    return megabytes_per_second(got, took);
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 200;
    char dir_template[] = "/tmp/vantrel-bench-replay-XXXXXX";
    const char* dir = ::mkdtemp(dir_template);
    if (dir == nullptr) return 2;
    const std::string file = std::string(dir) + "/long-line.txt";
    const std::string link = std::string(dir) + "/device";

    // Megabytes are decimal here too: 200 gives 200,000,000 bytes, with no newline anywhere in the
    // line.
    std::string line(megabytes * 1000 * 1000, 'x');
    // Every 97th byte becomes the digit k % 10: k = 0 gives '0', k = 97 gives '7' and k = 194
    // gives '4'.
    for (std::size_t k = 0; k < line.size(); k += 97)
        line[k] = static_cast<char>('0' + k % 10);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A write of fewer bytes than the line holds counts as a failure, and there is no retry.
    const bool written = fd >= 0 && ::write(fd, line.data(), line.size()) == ssize_t(line.size());
    if (fd >= 0) ::close(fd);

    double pty = 0;
    double replay = 0;
    if (written) {
        pty = pty_speed(line);
        replay = replay_speed(file, link, line.size());
    }
    ::unlink(file.c_str());
    ::rmdir(dir);
    if (!written) return 2;
    std::printf("a line of %zu MB: pseudo-terminal %.0f MB/s, replay %.0f MB/s\n", megabytes, pty,
                replay);
    // For example, 400 MB/s through the pseudo-terminal and 250 MB/s by replay gives 0.62.
    std::printf("target replay_long_line_share_of_pty_speed: %.2f (goal >= 0.5)\n", replay / pty);
    return 0;
}
