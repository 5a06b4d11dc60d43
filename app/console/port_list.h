#pragma once

#include <string>
#include <vector>

namespace vantrel {

// The device names of the serial ports the system lists, in its order, as it gives them.
std::vector<std::string> scan_serial_ports();

}  // namespace vantrel
