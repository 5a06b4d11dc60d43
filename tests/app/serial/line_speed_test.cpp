/*
 * Opens a pseudo-terminal at one rate, closes it, opens it again at another, and reads the line's
 * input and output speeds back through the master side after each open. The cases mix rates named
 * as "listed" and "unnamed" in each order, and include the highest and lowest rates the port
 * takes, so a reopen must replace the speed left by the earlier open whichever way each was set.
 */
#include <gtest/gtest.h>

#include <string>

#include "pseudo_terminal/pseudo_terminal.h"
#include "serial/serial_port.h"
#include "support/device_speeds.h"

namespace vantrel {
namespace {

using testing::device_speeds;
using Speeds = testing::DeviceSpeeds;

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
        // Both speeds must be the first rate, checked from the other end of the pair.
        EXPECT_EQ(device_speeds(device.master()), (Speeds{GetParam().first, GetParam().first}));
    }
    SerialPort port(device.device_path(), GetParam().then);
    // The second open must overwrite both speeds, not keep any part of the first rate's setting.
    EXPECT_EQ(device_speeds(device.master()), (Speeds{GetParam().then, GetParam().then}));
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
