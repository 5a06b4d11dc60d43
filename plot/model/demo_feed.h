#pragma once

#include <functional>
#include <string>

namespace vantrel {

// Seconds since the epoch, read from the wall clock.
double wall_clock_seconds();

// The stand-alone demo's synthetic device: at its n-th call it sends the lines y0 .. yk for
// k = n / 100, at most y4, each "yi: sin(t + i) \n" with t read afresh for every line. So one
// more sine series appears about every second, up to five.
class DemoFeed {
  public:
    explicit DemoFeed(std::function<double()> clock = wall_clock_seconds);

    // Counts one call of the feed task and gives the message it sends.
    std::string next_message();

  private:
    std::function<double()> clock_;
    int count_ = 0;
};

}  // namespace vantrel
