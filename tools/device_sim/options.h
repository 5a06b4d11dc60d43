#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::device_sim {

enum class Values { sine, count };

struct Options {
    std::size_t series = 3;
    std::string prefix = "y";
    bool tab = false;
    // Lines end in "\r\n", as an Arduino's println ends them, instead of "\n".
    bool crlf = false;
    // Written after each value, behind a space, when not empty.
    std::string unit;
    Values values = Values::sine;
    // Sent as they stand, in turn, in place of generated records.
    std::vector<std::string> texts;
    // A file whose records are sent in place of generated ones, and whether to start it again
    // after its last record.
    std::optional<std::string> replay;
    // With it, an empty line ends a replayed record, which is sent with a tab at its end: a
    // session of tab-ended records, as the console shows and saves them, plays back as such.
    bool groups = false;
    bool loop = false;
    // The device stays open after the last record, until the duration ends or a signal comes.
    bool hold = false;
    // Nothing is sent until another program has opened the device.
    bool wait_for_open = false;
    // Records per second; 0 sends as fast as the pseudo-terminal takes them.
    double rate = 20;
    std::optional<double> duration;
    std::optional<std::uint64_t> count;
    std::optional<std::string> link;
    bool raw = false;
    bool help = false;
    bool version = false;
};

// Throws std::invalid_argument with a message for the user.
Options parse_options(int argc, const char* const* argv);

extern const char* const usage;

}  // namespace vantrel::device_sim
