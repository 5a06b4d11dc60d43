#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// Cuts decoded text into records. Records end at a newline until the first tab of the run
// arrives; from then on they end at tabs, for the rest of the run (a device that sends several
// lines per record ends its records with a tab).
class RecordFramer {
  public:
    // Appends the complete records found in `chunk` to `records`, in order; the text after the
    // last terminator stays pending and starts the next record.
    void feed(std::string_view chunk, std::vector<std::string>& records);

    // Forgets the pending text; the terminator stays as the run made it.
    void drop_pending() { message_.clear(); }

    char delimiter() const { return delimiter_; }
    const std::string& pending() const { return message_; }

  private:
    std::string message_;
    char delimiter_ = '\n';
};

}  // namespace vantrel
