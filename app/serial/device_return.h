#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "handover/run_flag.h"
#include "serial/device_options.h"
#include "serial/serial_port.h"

namespace vantrel {

// How often a device that went away is looked for.
constexpr std::chrono::milliseconds device_return_poll{500};

// Waits for the device at `path` to come back (a board plugged in again, a simulator started
// anew on the same link) and opens it as before, with the lines `options` give at that time.
// Tries every device_return_poll; nothing once the run has ended, which ends the wait at once,
// or once Reconnect is no longer chosen.
std::shared_ptr<SerialPort> open_when_back(const std::string& path, int baudrate,
                                           const DeviceOptions& options, const RunFlag& run);

}  // namespace vantrel
