/*
 * Runs start_serial on the test's own thread against ports that cannot be opened and checks the
 * error box it raises. Each case gives a port path, or none to stand for a pseudo-terminal that a
 * SerialPort in this test already holds, a baud rate text, and words the reason has to contain.
 * The box's reason must match exactly what was printed on standard output after the first line, so
 * the window and the console give the same explanation.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "pseudo_terminal/pseudo_terminal.h"
#include "reporting_sink.h"
#include "serial/serial_port.h"
#include "serial/serial_reader.h"
#include "support/capture_stdout.h"

namespace vantrel {
namespace {

struct FailedRun {
    const char* name;
    std::string port;  // empty: a pseudo-terminal that another holds
    std::string baudrate;
    std::string words;  // what the reason must say
};

std::ostream& operator<<(std::ostream& out, const FailedRun& run) {
    return out << run.name;
}

class FailedRuns : public ::testing::TestWithParam<FailedRun> {};

// The box keeps its text and shows below it the reason, in the words printed on standard output
// after the connecting line.
TEST_P(FailedRuns, TheBoxGivesTheReasonPrinted) {
    PseudoTerminal device;
    std::optional<SerialPort> holder;
    std::string port = GetParam().port;
    if (port.empty()) {
        port = device.device_path();
        // The holder opens the pseudo-terminal first, so start_serial's own open of the same path
        // is refused while it lives.
        holder.emplace(port, 9600);
    }
    auto sink = std::make_shared<testing::ReportingSink>();
    std::string printed;
    {
        testing::CaptureStdout out;
        // Called directly rather than on a thread: the open fails, so the call returns by itself
        // without the run flag being cleared.
        start_serial({port, GetParam().baudrate, std::make_shared<RunFlag>(),
                      std::make_shared<Latest<std::shared_ptr<SerialPort>>>(),
                      std::make_shared<Latest<SharedRecord>>(), sink, nullptr});
        printed = out.text();
    }
    // Everything after the first newline; with no newline at all, npos + 1 wraps to 0 and the
    // whole output is taken.
    const std::string reason = printed.substr(printed.find('\n') + 1);
    ASSERT_EQ(sink->boxes().size(), 1u);
    EXPECT_EQ(sink->boxes()[0].text, "Failed to open serial port: " + port);
    // The printed rest must be the reason and one newline, with nothing else printed after it.
    EXPECT_EQ(sink->boxes()[0].reason + "\n", reason);
    EXPECT_NE(reason.find(GetParam().words), std::string::npos) << reason;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedRuns,
    ::testing::Values(FailedRun{"missing", "/dev/no-such-device", "9600", std::strerror(ENOENT)},
                      FailedRun{"no_rate", "/dev/no-such-device", "abc", "not a baud rate"},
                      FailedRun{"held_by_another", "", "9600",
                                "Another program has the port open"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FailedRun, NoPortSelectedHasNoReason) {
    auto sink = std::make_shared<testing::ReportingSink>();
    testing::CaptureStdout out;
    start_serial({"", "9600", std::make_shared<RunFlag>(),
                  std::make_shared<Latest<std::shared_ptr<SerialPort>>>(),
                  std::make_shared<Latest<SharedRecord>>(), sink, nullptr});
    // With no port there is one box and its reason is empty, as show_error records it in the sink.
    EXPECT_EQ(sink->boxes(),
              (std::vector<testing::ReportingSink::Box>{{"Please select a port.", ""}}));
}

}  // namespace
}  // namespace vantrel
