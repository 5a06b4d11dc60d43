#pragma once

#include <cstdint>
#include <string>

namespace vantrel {

// The local time of day at `ms` milliseconds since the epoch, as "14:03:07.123".
std::string clock_time(std::int64_t ms);

}  // namespace vantrel
