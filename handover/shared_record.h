#pragma once

#include <memory>
#include <string>

namespace vantrel {

// A record made once and then shared, never copied, by all who read it: the window, the plot's
// feed, the plot. Nobody changes it once made, so any thread reads it without a lock. Where one
// is handed over it is never null; an empty record stands for none.
using SharedRecord = std::shared_ptr<const std::string>;

}  // namespace vantrel
