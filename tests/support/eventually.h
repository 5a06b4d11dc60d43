#pragma once

#include <chrono>
#include <thread>

namespace vantrel::testing {

// Polls `condition` until it holds or `timeout` has passed; returns whether it held. For what a
// test can only watch from outside (a queue drained, a pointer set), where no signal tells.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace vantrel::testing
