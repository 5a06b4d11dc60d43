#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

constexpr int lowest_baudrate = 1;
constexpr int highest_baudrate = 10'000'000;

// The rate a typed text names: a whole number from lowest_baudrate to highest_baudrate, spaces
// around it allowed (they come with pasted text). Nothing for any other text.
std::optional<int> parse_baudrate(std::string_view text);

// Why `text` names no rate, for the user.
std::string baudrate_problem(std::string_view text);

}  // namespace vantrel
