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
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        print_line(stream, text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

}  // namespace vantrel
