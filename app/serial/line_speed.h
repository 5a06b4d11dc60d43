#pragma once

namespace vantrel {

// A terminal line's speeds in bits per second, each way.
struct LineSpeed {
    long input = -1;
    long output = -1;
};

// A terminal line's speed at any whole rate, input and output alike: Linux's termios2 carries
// rates that no B constant names (BOTHER). set_line_speed returns -1 and line_speed both speeds
// -1, with errno set, when the driver refuses.
int set_line_speed(int fd, unsigned rate);
LineSpeed line_speed(int fd);

}  // namespace vantrel
