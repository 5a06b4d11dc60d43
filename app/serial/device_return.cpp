#include "serial/device_return.h"

namespace vantrel {

std::shared_ptr<SerialPort> open_when_back(const std::string& path, int baudrate,
                                           const DeviceOptions& options, const RunFlag& run) {
    while (run.sleep_while_set(device_return_poll) && options.reconnect) {
        try {
            return std::make_shared<SerialPort>(path, baudrate, options.modem_lines());
        } catch (const SerialError&) {
            // Not back yet, or back but not ready (its node made before its permissions are
            // set, a modem manager probing it): the next try tells.
        }
    }
    return nullptr;
}

}  // namespace vantrel
