#pragma once

#include <atomic>

#include "serial/modem_lines.h"

namespace vantrel {

// What the user chose for the device under Options. The window changes it at any time; the
// reader reads it as the run goes on (the lines at each open, reconnect when the device goes).
struct DeviceOptions {
    std::atomic<bool> reconnect{false};
    std::atomic<bool> dtr{true};
    std::atomic<bool> rts{true};

    ModemLines modem_lines() const { return {dtr.load(), rts.load()}; }
};

}  // namespace vantrel
