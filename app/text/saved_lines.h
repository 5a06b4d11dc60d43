#pragma once

#include <cstddef>
#include <string>

#include "text/console_text.h"

namespace vantrel {

// Lines [first, last) of the console as Save writes them: each followed by a newline (the open
// last line as it stands, and nothing while it is empty), and with `timestamps` each begun by
// its arrival time and a space ("14:03:07.123 "). Without them the text is the console's own.
std::string saved_lines(const ConsoleText& text, std::size_t first, std::size_t last,
                        bool timestamps);

}  // namespace vantrel
