/*
 * Checks a typed baud rate: trims spaces and tabs, requires digits only, converts with from_chars
 * and bounds the result. baudrate_problem words the refusal.
 */
#include "serial/baud_rate.h"

#include <charconv>

namespace vantrel {

namespace {

constexpr std::string_view spaces = " \t";

}  // namespace

std::optional<int> parse_baudrate(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(spaces);
    // An empty or all-blank text names nothing.
    if (begin == std::string_view::npos) return std::nullopt;
    // find_last_not_of cannot miss once begin was found: "  9600\t" becomes "9600".
    text = text.substr(begin, text.find_last_not_of(spaces) + 1 - begin);
    // Digits only: from_chars alone would take a leading minus.
    if (text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    int rate = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rate);
    // A number past int's range, such as "99999999999", fails here.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // "0" passes the digit check and is refused here.
    if (rate < lowest_baudrate || rate > highest_baudrate) return std::nullopt;
    return rate;
}

std::string baudrate_problem(std::string_view text) {
    return "\"" + std::string(text) + "\" is not a baud rate: type a whole number from " +
           std::to_string(lowest_baudrate) + " to " + std::to_string(highest_baudrate);
}

}  // namespace vantrel
