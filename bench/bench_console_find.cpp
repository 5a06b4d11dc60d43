// Finding a reading that only the last of a million records, such as boards send, holds: a
// needle whose first characters start every line, so most lines are candidates. Marking the
// matches of a screenful. And needles of a thousand and ten thousand characters pasted into the
// find bar over lines of the same letter, where a search that compares the needle at every place
// takes seconds.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

#include "text/console_text.h"
#include "text/text_search.h"
#include "text/wrapped_search.h"

namespace {

// This thread's CPU time, which other processes on a busy machine do not stretch.
double thread_cpu_ms() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The best of five whole searches, in CPU time.
double best_ms(const std::string_view text, const char* needle, bool case_sensitive) {
    double best = 1e9;
    for (int pass = 0; pass < 5; ++pass) {
        const double start = thread_cpu_ms();
        vantrel::WrappedSearch search(vantrel::TextSearch(needle, case_sensitive),
                                      vantrel::WrappedSearch::Direction::forward, 0, text.size());
        const auto match = search.to_end(text);
        const double took = thread_cpu_ms() - start;
        if (!match || match->begin < text.size() - 20) {
            std::printf("%s: not found in the last line\n", needle);
            return 1e9;
        }
        best = std::min(best, took);
    }
    std::printf("%s (%s): %.1f ms of CPU\n", needle, case_sensitive ? "case kept" : "case ignored",
                best);
    return best;
}

struct Sliced {
    double whole_cpu_ms = 0;
    double longest_step_cpu_ms = 0;
};

// The search as the find bar runs it, a step of work at a time, the clock read between steps.
Sliced in_steps(const std::string_view text, const char* name, const std::string& needle,
                bool case_sensitive) {
    Sliced sliced;
    const double start = thread_cpu_ms();
    vantrel::WrappedSearch search(vantrel::TextSearch(needle, case_sensitive),
                                  vantrel::WrappedSearch::Direction::forward, 0, text.size());
    for (bool over = false; !over;) {
        const double step_start = thread_cpu_ms();
        over = search.step(text, vantrel::WrappedSearch::step_work);
        sliced.longest_step_cpu_ms =
            std::max(sliced.longest_step_cpu_ms, thread_cpu_ms() - step_start);
    }
    sliced.whole_cpu_ms = thread_cpu_ms() - start;
    if (search.match()) std::printf("a match where there is none\n");
    std::printf(name, needle.size() - 1);
    std::printf(" (%s): %.1f ms of CPU, longest step %.2f ms\n",
                case_sensitive ? "case kept" : "case ignored", sliced.whole_cpu_ms,
                sliced.longest_step_cpu_ms);
    return sliced;
}

// What the view does at each paint while the bar is open: every match in a screenful, here one
// at each of its 6,000 characters, found one after the other. The best of five, in CPU time.
double marks_in_view_ms(bool case_sensitive) {
    const std::string view = std::string(6'000, 'a');
    const vantrel::TextSearch search(case_sensitive ? "a" : "A", case_sensitive);
    double best = 1e9;
    for (int pass = 0; pass < 5; ++pass) {
        const double start = thread_cpu_ms();
        std::size_t marks = 0;
        for (auto match = search.find_next(view, 0); match;
             match = search.find_next(view, match->end))
            ++marks;
        best = std::min(best, thread_cpu_ms() - start);
        if (marks != view.size()) std::printf("%zu marks of %zu\n", marks, view.size());
    }
    std::printf("6000 marks in view (%s): %.2f ms of CPU\n",
                case_sensitive ? "case kept" : "case ignored", best);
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

    const double marks_kept = marks_in_view_ms(true);
    const double marks = std::max(marks_kept, marks_in_view_ms(false));

    std::string letters;
    for (int line = 0; line < 10; ++line)
        letters += std::string(100'000, 'N') + "\n";
    Sliced worst;
    for (const std::size_t length : {std::size_t{999}, std::size_t{9'999}}) {
        const std::string run(length, 'N');
        for (const bool case_sensitive : {true, false}) {
            // The second compares from the needle's end, as a skipping search does.
            for (const Sliced& sliced :
                 {in_steps(letters, "%zu x N and #", run + "#", case_sensitive),
                  in_steps(letters, "# and %zu x N", "#" + run, case_sensitive)}) {
                worst.whole_cpu_ms = std::max(worst.whole_cpu_ms, sliced.whole_cpu_ms);
                worst.longest_step_cpu_ms =
                    std::max(worst.longest_step_cpu_ms, sliced.longest_step_cpu_ms);
            }
        }
    }

    std::printf("target console_find_million_lines_cpu_ms: %.1f ms (goal <= 200 ms)\n",
                std::max(kept, ignored));
    std::printf("target console_find_marks_in_view_cpu_ms: %.2f ms (goal <= 5 ms)\n", marks);
    std::printf("target console_find_long_needle_cpu_ms: %.1f ms (goal <= 50 ms)\n",
                worst.whole_cpu_ms);
    std::printf("target console_find_long_needle_step_cpu_ms: %.2f ms (goal <= 2 ms)\n",
                worst.longest_step_cpu_ms);
}
