#pragma once

namespace vantrel {

class ConsoleView;

// Asks for a file and writes the console's whole text to it, UTF-8, as shown (with each line's
// time in front while the console shows times). A failure is shown in a warning box with its
// reason; the console keeps everything for another try.
void save_console_as(ConsoleView& view);

}  // namespace vantrel
