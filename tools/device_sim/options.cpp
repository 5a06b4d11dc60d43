/*
 * Turns the command line into an Options value and holds the usage text. parse_options walks argv
 * once and accepts each value-taking option as "--name=value" or as "--name value". It converts
 * numbers with from_chars through parse_number and parse_seconds, and decodes --text escapes
 * immediately. A later repeat of an option overrides the earlier one, except --text, which
 * accumulates. Checks that involve several options, and the rate default, wait until all of argv
 * is read, so option order does not matter.
 */
#include "device_sim/options.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "device_sim/escapes.h"

namespace vantrel::device_sim {

// This is text only and nothing here is parsed, so the defaults and rules it states must be kept
// in step with parse_options by hand.
const char* const usage = R"(Usage: vantrel-device-sim [OPTION]...
Stands in for a device on a serial port: opens a pseudo-terminal, prints the path of its
device (the port to give the tool) as the first line of standard output, and writes text
records to it.

Records:
  --series N       N series, labelled PREFIX0, PREFIX1, ... (default 3)
  --prefix TEXT    label prefix (default y)
  --values KIND    sine:  sin(t + i) for series i, t the wall clock in seconds since
                          the epoch, in the shortest form that reads back exactly (default)
                   count: the record's number, 0 for the first record, 1 for the next ...
  --tab            one record holds a "label: value" line for every series and ends
                   with a tab; without it, each record is one "label: value" line ended
                   by a newline, taking the series in turn
  --unit TEXT      write TEXT after each value, behind a space ("y0: 0.5 °C")
  --crlf           end each line in a carriage return and a newline, as a board's
                   println does
  --text TEXT      send TEXT as it stands (nothing added) as every record instead; give
                   it more than once to send the texts in turn. Escapes: \n \t \r \\ \xHH

Replay:
  --replay FILE    send the records of FILE instead, a saved console session for
                   example: each line in turn, ended as the file ends it ("\n" or
                   "\r\n"; a last line without an end goes without one), at 50 records
                   per second unless --rate says otherwise; ends once the other side has
                   read the last one. A missing or unreadable FILE ends the simulator
                   with status 1
  --records KIND   with --replay, what makes one record of FILE:
                   lines:  each line (default)
                   groups: the lines up to an empty line (a newline alone), sent with
                           a tab at the end in place of the empty line: a session of
                           tab-ended records, which the console shows and saves as
                           their lines and an empty line, plays back as it was sent. An
                           empty line right after another is an empty record; a last
                           group without an empty line after it is a record too
  --loop           with --replay, start again from the first record after the last

Pacing and end:
  --rate R         R records per second on a fixed time grid (default 20); 0 sends as
                   fast as the pseudo-terminal takes them. A record that falls due while
                   the previous one is still waiting for room is not made (the count of
                   such records goes to standard error at the end)
  --count N        stop sending after N records, and end once the other side has read
                   them all (or when --duration ends, if given)
  --duration S     end after S seconds
  --hold           once the last record (of --replay, or of --count) has been read, keep
                   the device open, as a board that has gone quiet, until --duration
                   ends or a signal comes, instead of ending
  --wait-for-open  send nothing until another program has opened the device, then
                   start 0.1 s later (time for it to set the line up and to throw away
                   what waited, as the tool does at Run), so that it gets the first
                   record; the --rate grid and --duration count from then
  SIGINT, SIGTERM and SIGHUP end the simulator cleanly.

Other:
  --link PATH      also make a symbolic link PATH to the device (an existing symbolic
                   link there is replaced); removed at the end
  --raw            print received bytes to standard output as they come; by default
                   they are printed escaped as above, with a line break after each \n,
                   flushed after every read, so the output is the same however the
                   bytes are split
  --help           show this text and end
  --version        show the version and end

Errors go to standard error.
)";

namespace {

// from_chars must consume all of text. "12x" stops at 'x' and throws, an empty text fails with
// invalid_argument, and a value beyond the range of Number fails with result_out_of_range. For
// unsigned types a leading '-' is not accepted, so "--count -1" is rejected rather than wrapped.
template <typename Number>
Number parse_number(std::string_view option, std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        throw std::invalid_argument(std::string(option) + ": not a number: " + std::string(text));
    }
    return value;
}

// from_chars for double also reads "inf" and "nan", hence the isfinite test. Negative values are
// always rejected. Zero is rejected only when zero_allowed is false: --rate allows it (0 means as
// fast as possible), --duration does not.
double parse_seconds(std::string_view option, std::string_view text, bool zero_allowed) {
    const double value = parse_number<double>(option, text);
    if (!std::isfinite(value) || value < 0 || (value == 0 && !zero_allowed)) {
        throw std::invalid_argument(std::string(option) + ": out of range: " + std::string(text));
    }
    return value;
}

}  // namespace

Options parse_options(int argc, const char* const* argv) {
    Options options;
    // Left empty until the end, because its default depends on whether --replay is given, and
    // --replay may come after --rate or not at all.
    std::optional<double> rate;
    // Records an explicit --records so that it can be rejected without --replay, whatever the
    // order of the arguments.
    bool records_given = false;
    for (int k = 1; k < argc; ++k) {
        std::string_view name = argv[k];
        std::string_view value;
        bool has_value = false;
        // Only arguments starting with "--" are split, at the first '='. So "--text=a=b" gives the
        // name "--text" and the value "a=b". An argument without "--" ends as an unknown option.
        if (const auto eq = name.find('='); name.starts_with("--") && eq != name.npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            has_value = true;
        }
        // Takes the inline value if there was one. Otherwise it consumes the next argument
        // verbatim and advances k, so "--prefix --tab" makes "--tab" the prefix. A value-taking
        // option in last place throws.
        const auto argument = [&]() {
            if (has_value) return value;
            if (k + 1 >= argc) throw std::invalid_argument(std::string(name) + ": needs a value");
            return std::string_view(argv[++k]);
        };

        if (name == "--help") {
            options.help = true;
        } else if (name == "--version") {
            options.version = true;
        } else if (name == "--loop") {
            options.loop = true;
        } else if (name == "--hold") {
            options.hold = true;
        } else if (name == "--wait-for-open") {
            options.wait_for_open = true;
        } else if (name == "--records") {
            const auto kind = argument();
            if (kind == "lines") {
                options.groups = false;
            } else if (kind == "groups") {
                options.groups = true;
            } else {
                throw std::invalid_argument("--records: lines or groups, not " + std::string(kind));
            }
            records_given = true;
        } else if (name == "--replay") {
            options.replay = std::string(argument());
        } else if (name == "--tab") {
            options.tab = true;
        } else if (name == "--crlf") {
            options.crlf = true;
        } else if (name == "--raw") {
            options.raw = true;
        } else if (name == "--series") {
            options.series = parse_number<std::size_t>(name, argument());
            // Zero series is refused, while --count 0 and an empty --prefix= are accepted.
            if (options.series == 0) throw std::invalid_argument("--series: needs at least 1");
        } else if (name == "--prefix") {
            options.prefix = argument();
        } else if (name == "--unit") {
            options.unit = argument();
        } else if (name == "--values") {
            const auto kind = argument();
            if (kind == "sine") {
                options.values = Values::sine;
            } else if (kind == "count") {
                options.values = Values::count;
            } else {
                throw std::invalid_argument("--values: sine or count, not " + std::string(kind));
            }
        } else if (name == "--text") {
            // Decoded here, so a bad escape throws invalid_argument during parsing, and main
            // reports it with status 2.
            options.texts.push_back(decode_escapes(argument()));
        } else if (name == "--rate") {
            rate = parse_seconds(name, argument(), true);
        } else if (name == "--duration") {
            options.duration = parse_seconds(name, argument(), false);
        } else if (name == "--count") {
            options.count = parse_number<std::uint64_t>(name, argument());
        } else if (name == "--link") {
            options.link = std::string(argument());
        } else {
            // Quotes argv[k] whole, so "--foo=1" is reported together with its value.
            throw std::invalid_argument("unknown option: " + std::string(argv[k]));
        }
        // This runs after the branch has already acted: "--tab=1" sets tab and then throws, and
        // the parse is abandoned. An unknown name with a value never reaches this point, having
        // thrown above.
        if (has_value &&
            (name == "--help" || name == "--version" || name == "--loop" || name == "--hold" ||
             name == "--wait-for-open" || name == "--tab" || name == "--crlf" || name == "--raw")) {
            throw std::invalid_argument(std::string(name) + ": takes no value");
        }
    }
    // These cross-checks run only after every argument has been read, so "--loop --replay f" is
    // accepted.
    if (options.replay && !options.texts.empty()) {
        throw std::invalid_argument("--replay and --text: give one of them");
    }
    if (options.loop && !options.replay) throw std::invalid_argument("--loop: needs --replay");
    if (records_given && !options.replay) {
        throw std::invalid_argument("--records: needs --replay");
    }
    // An explicit --rate always wins. Otherwise the rate is 50 with --replay, and without it the
    // value already set in a default Options. For example, "--replay f" gives 50 and "--replay f
    // --rate 5" gives 5.
    options.rate = rate.value_or(options.replay ? 50 : options.rate);
    return options;
}

}  // namespace vantrel::device_sim
