#include "diagnostics/print_line.h"

#include <mutex>
#include <string>

namespace vantrel {

namespace {
std::mutex& output_mutex() {
    static std::mutex mutex;
    return mutex;
}
}  // namespace

void print_line(std::ostream& stream, std::string_view line) {
    std::string whole;
    whole.reserve(line.size() + 1);
    whole.append(line);
    whole.push_back('\n');
    std::lock_guard lock(output_mutex());
    stream.write(whole.data(), static_cast<std::streamsize>(whole.size()));
    stream.flush();
}

void print_lines(std::ostream& stream, std::string_view text) {
    if (text.empty()) return;
    // All in one piece, under the one lock and with one flush: a plot tick may print tens of
    // thousands of lines at once, which one by one would cost a write to the terminal each.
    std::lock_guard lock(output_mutex());
    stream.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (text.back() != '\n') stream.put('\n');
    stream.flush();
}

}  // namespace vantrel
