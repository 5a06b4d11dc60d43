// Cost of parsing the latest record, which the plot does at every tick (about 30 times a
// second), and the heap allocations it makes per message.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <sstream>
#include <string>

#include "model/str_to_data.h"

namespace {

std::atomic<long long> allocations{0};

}  // namespace

// Counting replacements of the global allocation functions. GCC takes free() on what a
// replaced operator new returned for a mismatch; here both sides are malloc/free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

// Lines as the demo and typical devices send them: a short label, a full-precision value.
std::string message_of(int lines) {
    std::string message;
    for (int i = 0; i < lines; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "y%d: %.17g \n", i, std::sin(1.7e9 + i));
        message += line;
    }
    return message;
}

void BM_str_to_data(benchmark::State& state) {
    const auto lines = static_cast<int>(state.range(0));
    const std::string message = message_of(lines);
    std::ostringstream failures;
    const long long before = allocations.load();
    for (auto _ : state) {
        vantrel::PlotData data = vantrel::str_to_data(message, failures);
        benchmark::DoNotOptimize(data);
    }
    const double per_message =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["lines"] = lines;
    state.counters["allocs_per_message"] = per_message;
    state.counters["ns_per_line"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * lines,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_str_to_data)->Arg(5)->Arg(64);

// Keeps the figures of each run for the target lines printed at the end.
using Run = benchmark::BenchmarkReporter::Run;

class RecordingReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            recorded[static_cast<int>(run.counters.at("lines").value)] = run;
        }
    }
    std::map<int, Run> recorded;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double worst_ns_per_line = 0;
    for (const auto& [lines, run] : reporter.recorded) {
        const double ns_per_line = run.counters.at("ns_per_line").value * 1e9;
        std::printf("%d-line message: %.1f ns per message, %.1f ns per line, %.2f allocations\n",
                    lines, run.GetAdjustedRealTime(), ns_per_line,
                    run.counters.at("allocs_per_message").value);
        worst_ns_per_line = std::max(worst_ns_per_line, ns_per_line);
    }
    // Short labels live inside their strings, so any allocation that grows with the number of
    // lines shows as a difference between the two message sizes.
    const Run& small = reporter.recorded.begin()->second;
    const Run& large = reporter.recorded.rbegin()->second;
    const double extra_lines = large.counters.at("lines").value - small.counters.at("lines").value;
    const double allocations_per_line = (large.counters.at("allocs_per_message").value -
                                         small.counters.at("allocs_per_message").value) /
                                        extra_lines;
    std::printf("target str_to_data_ns_per_line: %.1f (goal <= 100)\n", worst_ns_per_line);
    std::printf("target str_to_data_allocations_per_line: %.2f (goal <= 0)\n",
                allocations_per_line);
    benchmark::Shutdown();
    return 0;
}
