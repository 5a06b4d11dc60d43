// Finding a reading that only the last of a million records, such as boards send, holds: a
// needle whose first characters start every line, so most lines are candidates.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "console_text.h"
#include "text_search.h"
#include "wrapped_search.h"

namespace {

double best_ms(const std::string_view text, const char* needle, bool case_sensitive) {
    double best = 1e9;
    for (int pass = 0; pass < 5; ++pass) {
        const auto start = std::chrono::steady_clock::now();
        vantrel::WrappedSearch search(vantrel::TextSearch(needle, case_sensitive),
                                      vantrel::WrappedSearch::Direction::forward, 0, text.size());
        const auto match = search.run(text);
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        if (!match || match->begin < text.size() - 20) {
            std::printf("%s: not found in the last line\n", needle);
            return 1e9;
        }
        best = std::min(best, took.count());
    }
    std::printf("%s (%s): %.1f ms\n", needle, case_sensitive ? "case kept" : "case ignored", best);
    return best;
}

}  // namespace

int main() {
    vantrel::ConsoleText text;
    std::string chunk;
    for (int i = 0; i < 1'000'000; ++i) {
        chunk += "temp: " + std::to_string(10 + i % 30) + "." + std::to_string(i % 10) +
                 " \xc2\xb0"
                 "C\ty" +
                 std::to_string(i % 4) + ": " + std::to_string((i % 2000) * 0.0371 - 37) + "\r\n";
        if (chunk.size() > (1 << 20)) {
            text.append(chunk, [](std::string_view) { return 1; });
            chunk.clear();
        }
    }
    chunk +=
        "temp: -40.0 \xc2\xb0"
        "C\n";
    text.append(chunk, [](std::string_view) { return 1; });
    const std::string_view all = text.text();
    std::printf("%zu lines, %.1f MB\n", text.line_count() - 1,
                static_cast<double>(all.size()) / 1e6);
    const double kept = best_ms(all, "temp: -40.0 \xc2\xb0", true);
    const double ignored = best_ms(all, "TEMP: -40.0 \xc2\xb0", false);
    std::printf("%.2f ms per MB with case ignored\n",
                ignored / (static_cast<double>(all.size()) / 1e6));
    std::printf("target console_find_million_lines_ms: %.1f ms (goal <= 200 ms)\n",
                std::max(kept, ignored));
}
