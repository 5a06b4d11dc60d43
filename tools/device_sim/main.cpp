#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "device_sim/escapes.h"
#include "device_sim/open_watch.h"
#include "device_sim/options.h"
#include "device_sim/record_source.h"
#include "device_sim/replay_file.h"
#include "diagnostics/print_line.h"
#include "pseudo_terminal/pseudo_terminal.h"

namespace vantrel::device_sim {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

volatile std::sig_atomic_t stop_requested = 0;

extern "C" void on_stop_signal(int) {
    stop_requested = 1;
}

// The ending signals are blocked except while waiting in ppoll, so that one that comes
// between the test of stop_requested and the wait still ends the wait. Returns the mask to
// wait with.
sigset_t catch_ending_signals() {
    sigset_t ending;
    sigemptyset(&ending);
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        sigaddset(&ending, sig);
        sigaction(sig, &action, nullptr);
    }
    sigset_t waiting;
    sigprocmask(SIG_BLOCK, &ending, &waiting);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP})
        sigdelset(&waiting, sig);
    // A reader of our output that goes away must not take the link's removal with it.
    std::signal(SIGPIPE, SIG_IGN);
    return waiting;
}

// Writes what the pseudo-terminal takes now of what is left to send, and moves past it (not
// erasing it: a line of hundreds of megabytes would be moved at every write); returns whether
// it took anything.
bool write_some(int fd, std::string_view& out) {
    bool wrote = false;
    while (!out.empty()) {
        const ssize_t n = ::write(fd, out.data(), out.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) break;
            throw std::system_error(errno, std::generic_category(), "write");
        }
        out.remove_prefix(static_cast<std::size_t>(n));
        wrote = true;
    }
    return wrote;
}

void print_received(int fd, bool raw) {
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) break;
        if (n <= 0) throw std::system_error(errno, std::generic_category(), "read");
        const std::string_view bytes(buffer.data(), static_cast<std::size_t>(n));
        if (raw) {
            std::cout << bytes;
        } else {
            std::cout << escape_bytes(bytes);
        }
    }
    std::cout.flush();
}

timespec until(Clock::time_point when) {
    const auto left = std::max(Clock::duration::zero(), when - Clock::now());
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    return {static_cast<time_t>(seconds.count()),
            static_cast<long>(std::chrono::nanoseconds(left - seconds).count())};
}

// Waits until another program has opened the device and had the time to set the line up and
// to throw away what waited on it (as the tool does at Run), printing what it sends meanwhile.
// Returns false when an ending signal came first.
bool wait_for_open(const PseudoTerminal& pty, OpenWatch& watch, const Options& options,
                   const sigset_t& waiting_mask) {
    constexpr auto set_up = 100ms;
    std::optional<Clock::time_point> begin;
    while (!stop_requested) {
        if (begin && Clock::now() >= *begin) return true;
        std::array<pollfd, 2> fds{{{pty.master(), POLLIN, 0}, {watch.fd(), POLLIN, 0}}};
        const timespec timeout = begin ? until(*begin) : timespec{};
        if (::ppoll(fds.data(), fds.size(), begin ? &timeout : nullptr, &waiting_mask) < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "ppoll");
        }
        if (fds[0].revents & POLLIN) print_received(pty.master(), options.raw);
        if (fds[1].revents & POLLIN && watch.opened() && !begin) begin = Clock::now() + set_up;
    }
    return false;
}

int run(const Options& options) {
    const sigset_t waiting_mask = catch_ending_signals();
    PseudoTerminal pty;
    if (options.link) pty.link(*options.link);
    // Watched before its path is printed, so that no open is missed.
    std::optional<OpenWatch> watch;
    if (options.wait_for_open) watch.emplace(pty.device_path());
    print_line(std::cout, pty.device_path());
    if (watch && !wait_for_open(pty, *watch, options, waiting_mask)) return 0;

    RecordSource source(options);
    const auto start = Clock::now();
    const auto at = [&](double seconds) {
        return start + std::chrono::round<Clock::duration>(std::chrono::duration<double>(seconds));
    };
    const auto due = [&](std::uint64_t k) { return at(static_cast<double>(k) / options.rate); };
    const std::optional<Clock::time_point> end =
        options.duration ? std::optional(at(*options.duration)) : std::nullopt;
    // The kernel moves written bytes to the other side a moment later; until then they do not
    // show as unread.
    constexpr auto settle = 20ms;

    std::uint64_t grid = 0;
    std::uint64_t sent = 0;
    std::uint64_t skipped = 0;
    std::string_view out;
    auto last_write = start;
    auto room_since = start;
    const auto more = [&] { return !options.count || sent < *options.count; };
    const auto send = [&](Clock::time_point now) {
        if (write_some(pty.master(), out)) last_write = now;
    };

    while (!stop_requested) {
        const auto now = Clock::now();
        if (end && now >= *end) break;

        const bool was_waiting = !out.empty();
        send(now);
        if (options.rate == 0) {
            while (more() && out.empty()) {
                out = source.record(sent++);
                send(now);
            }
        } else {
            // Drift-free: record k is due k / rate seconds after the start. One that fell due
            // while the last was still waiting for room is not made, so no burst follows a
            // stall; one that is only late because we were slow is sent at once.
            if (was_waiting && out.empty()) room_since = now;
            for (; more() && due(grid) <= now; ++grid) {
                if (!out.empty() || due(grid) < room_since) {
                    ++skipped;
                    continue;
                }
                out = source.record(sent++);
                send(now);
            }
        }

        std::optional<Clock::time_point> wake = end;
        const auto wake_by = [&](Clock::time_point t) {
            if (!wake || t < *wake) wake = t;
        };
        // While a record waits for room, POLLOUT wakes us, not the grid.
        if (more() && options.rate > 0 && out.empty()) wake_by(due(grid));
        if (!more() && out.empty() && !options.hold) {
            if (now >= last_write + settle && pty.unread() == 0) break;
            wake_by(std::max(now, last_write) + settle);
        }

        pollfd pfd{pty.master(), static_cast<short>(POLLIN | (out.empty() ? 0 : POLLOUT)), 0};
        const timespec timeout = wake ? until(*wake) : timespec{};
        if (::ppoll(&pfd, 1, wake ? &timeout : nullptr, &waiting_mask) < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "ppoll");
        }
        if (pfd.revents & POLLIN) print_received(pty.master(), options.raw);
        if (pfd.revents & (POLLERR | POLLHUP | POLLNVAL)) {
            throw std::runtime_error("the pseudo-terminal failed");
        }
    }
    // The points that fell due during a last wait for room were never looked at.
    for (const auto now = Clock::now(); options.rate > 0 && !out.empty() && due(grid) <= now;
         ++grid) {
        ++skipped;
    }
    if (skipped > 0) {
        print_line(std::cerr, "records not made because the pseudo-terminal was full: " +
                                  std::to_string(skipped));
    }
    return 0;
}

}  // namespace
}  // namespace vantrel::device_sim

int main(int argc, char** argv) {
    using namespace vantrel::device_sim;
    Options options;
    try {
        options = parse_options(argc, argv);
    } catch (const std::invalid_argument& e) {
        vantrel::print_line(std::cerr, std::string("vantrel-device-sim: ") + e.what());
        vantrel::print_line(std::cerr, "Try --help.");
        return 2;
    }
    if (options.help) {
        std::cout << usage;
        return 0;
    }
    if (options.version) {
        vantrel::print_line(std::cout, "vantrel-device-sim " VANTREL_VERSION);
        return 0;
    }
    try {
        if (options.replay) load_replay(options);
        return run(options);
    } catch (const std::exception& e) {
        vantrel::print_line(std::cerr, std::string("vantrel-device-sim: ") + e.what());
        return 1;
    }
}
