#include <gtest/gtest.h>

// The kernel's own termios, read here without the tool's help.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <string>

#include "pseudo_terminal.h"
#include "serial_port.h"

namespace vantrel {
namespace {

struct Speeds {
    long input;
    long output;
    bool operator==(const Speeds&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Speeds& speeds) {
    return out << "input " << speeds.input << ", output " << speeds.output;
}

// The line's speeds as the device's end (the master) reads them.
Speeds speeds_seen_by_device(const PseudoTerminal& device) {
    termios2 tio{};
    EXPECT_EQ(::ioctl(device.master(), TCGETS2, &tio), 0);
    return {static_cast<long>(tio.c_ispeed), static_cast<long>(tio.c_ospeed)};
}

struct ReopenCase {
    const char* name;
    int first;
    int then;
};

std::ostream& operator<<(std::ostream& out, const ReopenCase& reopen) {
    return out << reopen.name;
}

class Reopen : public ::testing::TestWithParam<ReopenCase> {};

// Run at one rate, Pause, Run at another: both ways take the new rate, whichever way each rate
// is set (a B constant or termios2).
TEST_P(Reopen, SetsBothSpeeds) {
    PseudoTerminal device;
    {
        SerialPort port(device.device_path(), GetParam().first);
        EXPECT_EQ(speeds_seen_by_device(device), (Speeds{GetParam().first, GetParam().first}));
    }
    SerialPort port(device.device_path(), GetParam().then);
    EXPECT_EQ(speeds_seen_by_device(device), (Speeds{GetParam().then, GetParam().then}));
}

INSTANTIATE_TEST_SUITE_P(Cases, Reopen,
                         ::testing::Values(ReopenCase{"highest_then_listed", 10000000, 115200},
                                           ReopenCase{"unnamed_then_listed", 250000, 9600},
                                           ReopenCase{"listed_then_unnamed", 115200, 250000},
                                           ReopenCase{"listed_then_listed", 9600, 57600},
                                           ReopenCase{"unnamed_then_unnamed", 250000, 10000000},
                                           ReopenCase{"unnamed_then_lowest", 2000000, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantrel
