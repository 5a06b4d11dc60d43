#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <thread>

#include "pseudo_terminal/pseudo_terminal.h"
#include "reporting_sink.h"
#include "serial/serial_port.h"
#include "serial/serial_reader.h"
#include "support/eventually.h"

namespace vantrel {
namespace {

using testing::eventually;

// Linux's pseudo-terminals have no modem lines: every modem ioctl is refused (ENOTTY). The port
// takes that as a device without them, opens, and keeps the lines as chosen.
TEST(ModemLines, APseudoTerminalHasNoneAndStillOpensAndTakesAChoice) {
    PseudoTerminal device;
    for (const ModemLines lines : {ModemLines{true, true}, ModemLines{false, true},
                                   ModemLines{true, false}, ModemLines{false, false}}) {
        SerialPort port(device.device_path(), 9600, lines);
        EXPECT_FALSE(port.has_modem_lines());
        EXPECT_EQ(port.modem_lines(), lines);
        const ModemLines flipped{!lines.dtr, !lines.rts};
        EXPECT_NO_THROW(port.set_modem_lines(flipped));
        EXPECT_EQ(port.modem_lines(), flipped);
        // Still a working port.
        port.write("ok");
        EXPECT_EQ(device.read(2, std::chrono::seconds(5)), "ok");
    }
}

TEST(ModemLines, AClosedPortRefusesAChoice) {
    PseudoTerminal device;
    SerialPort port(device.device_path(), 9600);
    port.close();
    try {
        port.set_modem_lines({false, false});
        FAIL() << "a closed port took the lines";
    } catch (const SerialError& error) {
        EXPECT_EQ(error.error_code(), EBADF);
    }
}

// The reader opens the port with the lines chosen at Run.
TEST(ModemLines, TheReaderOpensWithTheChosenLines) {
    PseudoTerminal device;
    auto options = std::make_shared<DeviceOptions>();
    options->dtr = false;
    auto run = std::make_shared<RunFlag>();
    auto ser = std::make_shared<Latest<std::shared_ptr<SerialPort>>>();
    std::thread reader(start_serial,
                       ReaderContext{device.device_path(), "9600", run, ser,
                                     std::make_shared<Latest<SharedRecord>>(),
                                     std::make_shared<testing::ReportingSink>(), nullptr, options});
    ASSERT_TRUE(eventually([&] { return ser->get() != nullptr; }));
    EXPECT_EQ(ser->get()->modem_lines(), (ModemLines{false, true}));
    run->clear();
    reader.join();
}

}  // namespace
}  // namespace vantrel
