#include "text/clock_time.h"

#include <cstdio>
#include <ctime>

namespace vantrel {

std::string clock_time(std::int64_t ms) {
    // Rounded down, also before the epoch, so that a second's milliseconds count up within it.
    std::int64_t seconds = ms / 1000;
    std::int64_t millis = ms % 1000;
    if (millis < 0) {
        millis += 1000;
        --seconds;
    }
    const auto time = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr) return "--:--:--.---";
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min,
                  local.tm_sec, static_cast<int>(millis));
    return text;
}

}  // namespace vantrel
