// Runs the simulator as a user would and plays the tool on the other end of its pseudo-terminal.
// Usage: device_sim_smoke_test PATH-OF-vantrel-device-sim VERSION

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The test's own environment, handed to posix_spawn so the simulator runs with the same variables.
extern char** environ;

namespace vantrel::device_sim {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Counts failed checks over all runs; main turns it into the exit status.
int failures = 0;

// Reports and counts a failure without stopping, so the later checks of a run still execute.
void check(bool ok, const std::string& what) {
    if (!ok) {
        std::cout << "FAILED: " << what << std::endl;
        ++failures;
    }
}

// Quotes bytes for a failure message, writing newline, tab and carriage return as backslash
// escapes; every other byte passes through as it is, so the three bytes a, tab, b come out as
// 'a\tb'.
std::string shown(const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out.push_back(c);
        }
    }
    return '\'' + out + '\'';
}

// Reads until `done` says so, the other end closes, or five seconds pass.
template <typename Done>
std::string read_until(int fd, Done done) {
    std::string text;
    const auto deadline = Clock::now() + 5s;
    // `done` is asked before every read, even on the empty text, and one read takes up to 4096
    // bytes, so the result can run past the point `done` waited for.
    while (!done(text)) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd p{fd, POLLIN, 0};
        // One five-second deadline covers the whole call; a timeout, a poll error, end of file or
        // a read error all end it with what came so far.
        if (left <= 0ms || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

// Runs the simulator as a child process whose standard output is a pipe the test reads; the
// destructor kills and reaps the child unless wait() already reaped it.
class Simulator {
  public:
    // With `with_errors`, standard error goes to the same pipe as standard output.
    Simulator(const std::string& program, std::vector<std::string> args, bool with_errors = false) {
        int out[2];
        // Any failure to start ends the whole test at once with status 2.
        if (::pipe(out) != 0) std::exit(2);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        if (with_errors) posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
        // In the child only the write end stays open as its output; the read end is closed there.
        posix_spawn_file_actions_addclose(&actions, out[0]);
        // The program path doubles as argv[0], and posix_spawn takes it as a path, with no search
        // of PATH.
        args.insert(args.begin(), program);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            std::cout << "cannot start " << program << std::endl;
            std::exit(2);
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        // The parent's copy of the write end is closed just above, so reads see end of file once
        // the simulator has exited.
        stdout_ = out[0];
    }
    ~Simulator() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(stdout_);
    }

    std::string read_line() {
        const auto text = read_until(
            stdout_, [](const std::string& t) { return t.find('\n') != std::string::npos; });
        // Bytes read past the first newline are kept for rest_of_output, which would otherwise
        // never see them; each call replaces what the previous one kept.
        leftover_ = text.substr(std::min(text.size(), text.find('\n') + 1));
        return text.substr(0, text.find('\n'));
    }
    // Everything printed after the first line, up to the end of the process.
    std::string rest_of_output() {
        // Reads to end of file, which comes once the simulator exits, or gives up after five
        // seconds.
        return leftover_ + read_until(stdout_, [](const std::string&) { return false; });
    }
    // The exit status, if it ended by itself within five seconds.
    std::optional<int> wait() {
        for (const auto deadline = Clock::now() + 5s; Clock::now() < deadline;) {
            int status = 0;
            // WNOHANG lets the loop look every 10 ms; a child ended by a signal gives -1, and pid_
            // becomes -1 so the destructor kills nothing.
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(10ms);
        }
        return std::nullopt;
    }
    // The runs that use this expect the simulator to end with status 0 on SIGTERM and to remove
    // its link.
    void terminate() { ::kill(pid_, SIGTERM); }

  private:
    pid_t pid_ = -1;
    int stdout_ = -1;
    std::string leftover_;
};

bool exists(const std::string& path) {
    // lstat looks at the link itself, not at the device it points to.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// A run the test reads as the tool would: `args` without --link, and `records` the exact bytes
// expected from the device.
struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string records;
};

void run_case(const std::string& program, const std::string& link, const Case& c) {
    auto args = c.args;
    args.insert(args.end(), {"--link", link});
    Simulator sim(program, args);
    // The simulator's first printed line names its device; the link is opened only after this line
    // has come.
    const std::string device = sim.read_line();
    check(device.starts_with("/dev/"), std::string(c.name) + ": first line names the device");

    // O_NOCTTY keeps the terminal from becoming this process's controlling terminal.
    const int fd = ::open(link.c_str(), O_RDWR | O_NOCTTY);
    check(fd >= 0, std::string(c.name) + ": the link opens the device");
    if (fd < 0) return;
    // A tab, a newline, a control byte and the two UTF-8 bytes of é, to see how each one is
    // echoed.
    const std::string from_tool = "hi\tthere\n\x01\xc3\xa9";
    check(::write(fd, from_tool.data(), from_tool.size()) == ssize_t(from_tool.size()),
          std::string(c.name) + ": write to the device");
    const auto records =
        read_until(fd, [&](const std::string& t) { return t.size() >= c.records.size(); });
    check(records == c.records,
          std::string(c.name) + ": records " + shown(records) + ", wanted " + shown(c.records));

    // Everything sent has been read: the simulator ends by itself.
    check(sim.wait() == 0, std::string(c.name) + ": ends with status 0 once its records are read");
    const auto received = sim.rest_of_output();
    // The expected echo: tab and newline as \t and \n, the newline also ending the printed line,
    // and other bytes as \x with two hex digits.
    const std::string escaped = "hi\\tthere\\n\n\\x01\\xc3\\xa9";
    check(received == escaped, std::string(c.name) + ": received bytes printed as " +
                                   shown(received) + ", wanted " + shown(escaped));
    check(!exists(link), std::string(c.name) + ": link removed");
    ::close(fd);
}

void write_file(const std::string& path, const std::string& text) {
    // O_TRUNC and mode 0600 give a fresh file only this user can read; a failed open or write
    // counts as one failure.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    check(fd >= 0 && ::write(fd, text.data(), text.size()) == ssize_t(text.size()),
          "write " + path);
    ::close(fd);
}

// Runs to its end without a device being read: what it printed and its exit status.
struct Ended {
    const char* name;
    std::vector<std::string> args;
    int status;
    // Only the start of the output is compared, as standard error is merged into it.
    std::string output_start;
};

void run_ended(const std::string& program, const Ended& e) {
    // With standard error on the pipe, the simulator's error messages are read like its output.
    Simulator sim(program, e.args, true);
    const auto status = sim.wait();
    const auto output = sim.rest_of_output();
    check(status == e.status, std::string(e.name) + ": exit status " +
                                  (status ? std::to_string(*status) : "none") + ", wanted " +
                                  std::to_string(e.status));
    check(output.starts_with(e.output_start),
          std::string(e.name) + ": printed " + shown(output) + ", wanted " + shown(e.output_start));
}

// At the default replay rate, six records span five periods of 20 ms at the least.
void run_paced_replay(const std::string& program, const std::string& link,
                      const std::string& file) {
    // Timing starts before the spawn, so startup only adds to the measured span and the check
    // stays a lower bound.
    const auto start = Clock::now();
    Simulator sim(program, {"--replay", file, "--loop", "--count", "6", "--link", link});
    sim.read_line();
    const int fd = ::open(link.c_str(), O_RDWR | O_NOCTTY);
    check(fd >= 0, "paced replay: the link opens the device");
    if (fd < 0) return;
    // With --loop and --count 6, the session's four records (a: 1, b: °C, the empty one and last)
    // are followed by its first two again.
    const std::string wanted =
        "a: 1\r\nb: \xc2\xb0"
        "C\n\nlasta: 1\r\nb: \xc2\xb0"
        "C\n";
    const auto records =
        read_until(fd, [&](const std::string& t) { return t.size() >= wanted.size(); });
    const auto took = Clock::now() - start;
    check(records == wanted, "paced replay: records " + shown(records));
    check(took >= 100ms,
          "paced replay: took " +
              std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()) +
              " ms, wanted at least 100");
    check(sim.wait() == 0, "paced replay: ends with status 0");
    ::close(fd);
}

// As the tool does at Run, what waited on the device when it was opened is thrown away: with
// --wait-for-open the first record still comes, and the records come as the file groups them.
void run_waiting_for_open(const std::string& program, const std::string& link,
                          const std::string& file, const std::string& wanted) {
    Simulator sim(program, {"--replay", file, "--records", "groups", "--wait-for-open", "--rate",
                            "0", "--link", link});
    sim.read_line();
    // Non-blocking, so the drain below ends with EAGAIN as soon as nothing waits, instead of
    // blocking.
    const int fd = ::open(link.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    check(fd >= 0, "waiting for open: the link opens the device");
    if (fd < 0) return;
    char buffer[4096];
    // Throws away whatever waited on the device at open, as the tool does at Run.
    while (::read(fd, buffer, sizeof buffer) > 0) {
    }
    const auto records =
        read_until(fd, [&](const std::string& t) { return t.size() >= wanted.size(); });
    check(records == wanted,
          "waiting for open: records " + shown(records) + ", wanted " + shown(wanted));
    check(sim.wait() == 0, "waiting for open: ends with status 0");
    ::close(fd);
}

// A line of many megabytes comes whole, every byte in its place.
void run_long_line(const std::string& program, const std::string& link, const std::string& file) {
    // 8 << 20 is 8,388,608 bytes, filled from a 32-bit linear congruential sequence seeded with 1,
    // so every run writes the same bytes.
    std::string line(8 << 20, '\0');
    std::uint32_t state = 1;
    for (char& c : line) {
        state = state * 1664525 + 1013904223;
        // Keeps the top 8 bits of each state; a newline becomes 'n', so the whole file is one line
        // with no end.
        c = static_cast<char>(state >> 24);
        if (c == '\n') c = 'n';
    }
    write_file(file, line);
    Simulator sim(program, {"--replay", file, "--rate", "0", "--link", link});
    sim.read_line();
    const int fd = ::open(link.c_str(), O_RDWR | O_NOCTTY);
    check(fd >= 0, "long line: the link opens the device");
    if (fd < 0) return;
    const auto received =
        read_until(fd, [&](const std::string& t) { return t.size() >= line.size(); });
    check(received.size() == line.size(), "long line: " + std::to_string(received.size()) +
                                              " bytes came, wanted " + std::to_string(line.size()));
    check(received == line, "long line: the bytes came as the file holds them");
    check(sim.wait() == 0, "long line: ends with status 0");
    ::close(fd);
    ::unlink(file.c_str());
}

// With --hold the replay's end leaves the device open: it still takes what the tool writes
// after its last record was read, and ends only when told.
void run_held_replay(const std::string& program, const std::string& link, const std::string& file) {
    Simulator sim(program, {"--replay", file, "--rate", "0", "--hold", "--link", link});
    sim.read_line();
    const int fd = ::open(link.c_str(), O_RDWR | O_NOCTTY);
    check(fd >= 0, "held replay: the link opens the device");
    if (fd < 0) return;
    const std::string wanted =
        "a: 1\r\nb: \xc2\xb0"
        "C\n\nlast";
    const auto records =
        read_until(fd, [&](const std::string& t) { return t.size() >= wanted.size(); });
    check(records == wanted, "held replay: records " + shown(records));
    check(::write(fd, "after\n", 6) == 6, "held replay: write to the device");
    // The write is echoed as its escaped text on a line of its own, which read_line returns
    // without the newline.
    check(sim.read_line() == "after\\n", "held replay: what came after the last record printed");
    check(exists(link), "held replay: link kept");
    sim.terminate();
    check(sim.wait() == 0, "held replay: ends with status 0 when told");
    check(!exists(link), "held replay: link removed");
    ::close(fd);
}

void run_terminated(const std::string& program, const std::string& link) {
    // Neither --count nor --replay is given; the test ends this run with SIGTERM.
    Simulator sim(program, {"--rate", "50", "--link", link});
    sim.read_line();
    check(exists(link), "SIGTERM: link made");
    sim.terminate();
    check(sim.wait() == 0, "SIGTERM: ends with status 0");
    check(!exists(link), "SIGTERM: link removed");
}

}  // namespace
}  // namespace vantrel::device_sim

int main(int argc, char** argv) {
    using namespace vantrel::device_sim;
    if (argc != 3) {
        std::cout << "usage: device_sim_smoke_test PATH-OF-vantrel-device-sim VERSION" << std::endl;
        return 2;
    }
    // mkdtemp replaces the six X's in place and creates the directory, so `dir` points into this
    // buffer.
    char dir_template[] = "/tmp/vantrel-sim-XXXXXX";
    const char* dir = ::mkdtemp(dir_template);
    if (dir == nullptr) return 2;
    // The simulator makes its link at this path and is expected to remove it when it ends.
    const std::string link = std::string(dir) + "/device";
    // A saved session: lines ended as boards end them, a unit, an empty record, no last end.
    const std::string session = std::string(dir) + "/session.txt";
    write_file(session,
               "a: 1\r\nb: \xc2\xb0"
               "C\n\nlast");
    // A session of tab-ended records as the console saves it: each record's lines, then an
    // empty line; an empty record; a last record without its empty line.
    const std::string groups = std::string(dir) + "/groups.txt";
    // Empty lines split the groups: a: 1 with b: 2, then an empty group, then c: 3, then last: 4
    // with no empty line after it.
    write_file(groups, "a: 1\r\nb: 2\r\n\n\nc: 3\n\nlast: 4\n");
    // The grouped replay sends each group followed by a tab: the first two lines then a tab, a
    // lone tab for the empty group, then "c: 3\n\t" and "last: 4\n\t".
    const std::string grouped = "a: 1\r\nb: 2\r\n\t\tc: 3\n\tlast: 4\n\t";

    // With --tab a record is both series' lines and then a tab; without it every line stands
    // alone, the series take turns and the count rises line by line. The --text values hold
    // backslash escapes that the simulator turns into bytes, and --count 3 cycles them: a, b, a.
    const Case cases[] = {
        {"tab records",
         {"--series", "2", "--tab", "--values", "count", "--count", "3", "--rate", "0"},
         "y0: 0\ny1: 0\n\ty0: 1\ny1: 1\n\ty0: 2\ny1: 2\n\t"},
        {"newline records",
         {"--series", "2", "--prefix", "ch", "--values", "count", "--count", "3", "--rate", "200"},
         "ch0: 0\nch1: 1\nch0: 2\n"},
        {"board records, carriage return and unit",
         {"--series", "2", "--tab", "--values", "count", "--count", "2", "--rate", "0", "--crlf",
          "--unit", "\u00b0C"},
         "y0: 0 \u00b0C\r\ny1: 0 \u00b0C\r\n\ty0: 1 \u00b0C\r\ny1: 1 \u00b0C\r\n\t"},
        {"texts",
         {"--text", "a: 1\\r\\n", "--text", "b: 2\\t", "--count", "3"},
         "a: 1\r\nb: 2\ta: 1\r\n"},
        {"replay",
         {"--replay", session, "--rate", "0"},
         "a: 1\r\nb: \xc2\xb0"
         "C\n\nlast"},
        {"replay grouped", {"--replay", groups, "--records", "groups", "--rate", "0"}, grouped},
        {"replay as lines",
         {"--replay", groups, "--records", "lines", "--rate", "0"},
         "a: 1\r\nb: 2\r\n\n\nc: 3\n\nlast: 4\n"},
        {"replay looped",
         {"--replay", session, "--loop", "--count", "5", "--rate", "0"},
         "a: 1\r\nb: \xc2\xb0"
         "C\n\nlasta: 1\r\n"},
    };
    // All runs share one link path, so they run one after another, each Simulator killed and
    // reaped before the next starts.
    for (const auto& c : cases)
        run_case(argv[1], link, c);
    run_paced_replay(argv[1], link, session);
    run_waiting_for_open(argv[1], link, groups, grouped);
    run_long_line(argv[1], link, std::string(dir) + "/long.txt");
    run_held_replay(argv[1], link, session);
    run_terminated(argv[1], link);

    // Never created, so reading it fails with "No such file or directory".
    const std::string missing = std::string(dir) + "/missing.txt";
    // Usage errors are expected to end with status 2 and an unreadable replay file with status 1,
    // each message starting with the program's name.
    const Ended ended[] = {
        {"help", {"--help"}, 0, "Usage: vantrel-device-sim [OPTION]...\n"},
        {"version", {"--version"}, 0, std::string("vantrel-device-sim ") + argv[2] + "\n"},
        {"missing replay file",
         {"--replay", missing},
         1,
         "vantrel-device-sim: cannot read " + missing + ": No such file or directory\n"},
        {"replay file a directory",
         {"--replay", dir},
         1,
         "vantrel-device-sim: cannot read " + std::string(dir) + ": Is a directory\n"},
        {"replay without its file",
         {"--replay"},
         2,
         "vantrel-device-sim: --replay: needs a value\n"},
        {"loop without replay", {"--loop"}, 2, "vantrel-device-sim: --loop: needs --replay\n"},
        {"records without replay",
         {"--records", "groups"},
         2,
         "vantrel-device-sim: --records: needs --replay\n"},
        {"records of an unknown kind",
         {"--replay", session, "--records", "pages"},
         2,
         "vantrel-device-sim: --records: lines or groups, not pages\n"},
        {"wait for open with a value",
         {"--wait-for-open=yes"},
         2,
         "vantrel-device-sim: --wait-for-open: takes no value\n"},
        {"replay and texts",
         {"--replay", session, "--text", "x"},
         2,
         "vantrel-device-sim: --replay and --text: give one of them\n"},
    };
    for (const auto& e : ended)
        run_ended(argv[1], e);
    ::unlink(session.c_str());
    ::unlink(groups.c_str());

    ::rmdir(dir);
    std::cout << (failures == 0 ? "all passed" : "failures: " + std::to_string(failures))
              << std::endl;
    // Exit 1 for failed checks, apart from status 2, which marks a test that could not run.
    return failures == 0 ? 0 : 1;
}
