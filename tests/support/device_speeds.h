#pragma once

// The kernel's own termios, read here without the tool's help; <termios.h> would clash with it.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <ostream>

namespace vantrel::testing {

struct DeviceSpeeds {
    long input = -1;
    long output = -1;
    bool operator==(const DeviceSpeeds&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const DeviceSpeeds& speeds) {
    return out << "input " << speeds.input << ", output " << speeds.output;
}

// A terminal line's speeds as read through `fd` (a pseudo-terminal's master reads its other
// end's); both -1 where the descriptor is no terminal.
inline DeviceSpeeds device_speeds(int fd) {
    termios2 tio{};
    if (::ioctl(fd, TCGETS2, &tio) != 0) return {};
    return {static_cast<long>(tio.c_ispeed), static_cast<long>(tio.c_ospeed)};
}

}  // namespace vantrel::testing
