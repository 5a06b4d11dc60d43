#pragma once

namespace vantrel {

// A terminal line's speed in bits per second, at any whole rate: Linux's termios2 carries rates
// that no B constant names (BOTHER). Both return -1 with errno set when the driver refuses.
int set_line_speed(int fd, unsigned rate);
long line_speed(int fd);

}  // namespace vantrel
