#pragma once

namespace vantrel {

// The two modem control lines a tool drives: on is asserted (the line's "ready" state, which
// resets many boards on its edge), off is dropped.
struct ModemLines {
    bool dtr = true;
    bool rts = true;

    bool operator==(const ModemLines&) const = default;
};

}  // namespace vantrel
