#include "serial/line_speed.h"

// The kernel's own termios, which <termios.h> would clash with.
#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace vantrel {

int set_line_speed(int fd, unsigned rate) {
    termios2 tio{};
    if (::ioctl(fd, TCGETS2, &tio) != 0) return -1;
    // Input at the output's rate.
    tio.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
    tio.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    tio.c_ispeed = rate;
    tio.c_ospeed = rate;
    return ::ioctl(fd, TCSETS2, &tio);
}

LineSpeed line_speed(int fd) {
    termios2 tio{};
    if (::ioctl(fd, TCGETS2, &tio) != 0) return {};
    return {static_cast<long>(tio.c_ispeed), static_cast<long>(tio.c_ospeed)};
}

}  // namespace vantrel
