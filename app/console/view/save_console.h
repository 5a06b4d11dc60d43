#pragma once

namespace vantrel {

class ConsoleView;

// Asks for a file and writes the console's whole text to it, UTF-8, as shown. A failure is
// shown in a warning box with its reason; the console keeps everything for another try.
void save_console_as(ConsoleView& view);

}  // namespace vantrel
