// Cost of parsing the latest record, which the plot does at every tick (about 30 times a
// second), and the heap allocations it makes per message: str_to_data on "label: value" lines,
// and the plot's RecordParser on lines of three label:value pairs and of three numbers, its
// sample kept from one record to the next as the plot keeps it. Each case runs several times and
// its fastest run counts: on a shared machine the other runs are slowed by other processes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <sstream>
#include <string>

#include "model/record_parser.h"
#include "model/str_to_data.h"

namespace {

std::atomic<long long> allocations{0};

double fastest(const std::vector<double>& runs) {
    return *std::min_element(runs.begin(), runs.end());
}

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
// Each case is repeated; only the statistics are reported, among them the fastest run ("min").
void repeated(benchmark::internal::Benchmark* benchmark) {
    benchmark->Repetitions(7)->ReportAggregatesOnly(true)->ComputeStatistics("min", fastest);
}

BENCHMARK(BM_str_to_data)->Arg(5)->Arg(64)->Apply(repeated);

// How the values of a line are written: as a board's print() writes a float (two decimals), or
// with every digit of a double.
enum class Digits { board, full };

// One line of `values` fields: "y0:v,y1:v,..." or "v,v,...", ended by a carriage return.
std::string line_of(vantrel::PlotFormat format, int values, Digits digits) {
    std::string line;
    for (int i = 0; i < values; ++i) {
        char value[32];
        const double x = 100 * std::sin(1.7e9 + i);
        std::snprintf(value, sizeof value, digits == Digits::board ? "%.2f" : "%.17g", x);
        char field[64];
        if (format == vantrel::PlotFormat::pairs) {
            std::snprintf(field, sizeof field, "%sy%d:%s", i > 0 ? "," : "", i, value);
        } else {
            std::snprintf(field, sizeof field, "%s%s", i > 0 ? "," : "", value);
        }
        line += field;
    }
    return line + "\r";
}

void BM_format(benchmark::State& state, vantrel::PlotFormat format, Digits digits) {
    const auto values = static_cast<int>(state.range(0));
    const std::string record = line_of(format, values, digits);
    vantrel::RecordParser parser(format);
    vantrel::PlotData sample;
    std::ostringstream failures;
    parser.parse(record, sample, failures);
    if (sample.values.size() != static_cast<std::size_t>(values) || !failures.str().empty()) {
        state.SkipWithError("the record did not read as it should");
        return;
    }
    const long long before = allocations.load();
    for (auto _ : state) {
        parser.parse(record, sample, failures);
        benchmark::DoNotOptimize(sample);
    }
    state.counters["values"] = values;
    state.counters["allocs_per_line"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["ns_per_line"] = benchmark::Counter(
        static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK_CAPTURE(BM_format, pairs, vantrel::PlotFormat::pairs, Digits::board)
    ->Arg(3)
    ->Arg(64)
    ->Apply(repeated);
BENCHMARK_CAPTURE(BM_format, columns, vantrel::PlotFormat::columns, Digits::board)
    ->Arg(3)
    ->Arg(64)
    ->Apply(repeated);
BENCHMARK_CAPTURE(BM_format, pairs_full_digits, vantrel::PlotFormat::pairs, Digits::full)
    ->Arg(3)
    ->Apply(repeated);
BENCHMARK_CAPTURE(BM_format, columns_full_digits, vantrel::PlotFormat::columns, Digits::full)
    ->Arg(3)
    ->Apply(repeated);

// Keeps the figures of each run for the target lines printed at the end.
using Run = benchmark::BenchmarkReporter::Run;

class RecordingReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.aggregate_name != "min") {
                continue;
            }
            if (run.counters.contains("lines")) {
                recorded[static_cast<int>(run.counters.at("lines").value)] = run;
            } else if (run.counters.contains("values")) {
                const std::string name = run.run_name.function_name;
                formats[name.substr(name.find('/') + 1)]
                       [static_cast<int>(run.counters.at("values").value)] = run;
            }
        }
    }
    std::map<int, Run> recorded;
    // By format name, then by values on the line.
    std::map<std::string, std::map<int, Run>> formats;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A filter may leave cases out: a target is printed only when its cases ran.
    if (!reporter.recorded.empty()) {
        double worst_ns_per_line = 0;
        for (const auto& [lines, run] : reporter.recorded) {
            const double ns_per_line = run.counters.at("ns_per_line").value * 1e9;
            std::printf(
                "%d-line message: %.1f ns per message, %.1f ns per line, %.2f allocations\n", lines,
                run.GetAdjustedRealTime(), ns_per_line,
                run.counters.at("allocs_per_message").value);
            worst_ns_per_line = std::max(worst_ns_per_line, ns_per_line);
        }
        std::printf("target str_to_data_ns_per_line: %.1f (goal <= 100)\n", worst_ns_per_line);
    }
    if (reporter.recorded.size() >= 2) {
        // Short labels live inside their strings, so any allocation that grows with the number
        // of lines shows as a difference between the two message sizes.
        const Run& small = reporter.recorded.begin()->second;
        const Run& large = reporter.recorded.rbegin()->second;
        const double extra_lines =
            large.counters.at("lines").value - small.counters.at("lines").value;
        const double allocations_per_line = (large.counters.at("allocs_per_message").value -
                                             small.counters.at("allocs_per_message").value) /
                                            extra_lines;
        std::printf("target str_to_data_allocations_per_line: %.2f (goal <= 0)\n",
                    allocations_per_line);
    }
    for (const auto& [name, runs] : reporter.formats) {
        for (const auto& [values, run] : runs) {
            std::printf("%s, a line of %d values: %.1f ns per line, %.2f allocations\n",
                        name.c_str(), values, run.counters.at("ns_per_line").value * 1e9,
                        run.counters.at("allocs_per_line").value);
        }
    }
    const auto run_of = [&](const char* name, int values) -> const Run* {
        const auto format = reporter.formats.find(name);
        if (format == reporter.formats.end() || !format->second.contains(values)) {
            return nullptr;
        }
        return &format->second.at(values);
    };
    // The goal is for values as boards print them; lines of full doubles are shown beside.
    for (const char* name : {"columns", "pairs"}) {
        if (const Run* run = run_of(name, 3)) {
            std::printf("target %s_ns_per_line_of_3: %.1f (goal <= 100)\n", name,
                        run->counters.at("ns_per_line").value * 1e9);
        }
    }
    for (const char* name : {"columns", "pairs"}) {
        // The sample's storage is kept: a line like the last one takes none at all.
        if (const Run* run = run_of(name, 64)) {
            std::printf("target %s_allocations_per_line_of_64: %.2f (goal <= 0)\n", name,
                        run->counters.at("allocs_per_line").value);
        }
    }
    benchmark::Shutdown();
    return 0;
}
