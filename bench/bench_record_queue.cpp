// The cost of the record queue between the reader and a plot that takes every record: a reader
// thread pushes batches of three-series records as a pass of the reader brings them, while the
// plot's thread takes what waits, as its ticks do but without pause. The figure: the time per
// record from push to take, copies included, as a share of a core at 10,000 records a second.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "handover/record_queue.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int batches = 20000;
constexpr int batch_records = 330;  // a 33 ms pass at 10,000 records a second

}  // namespace

int main() {
    std::vector<std::string> batch;
    for (int i = 0; i < batch_records; ++i) {
        const std::string n = std::to_string(100000 + i);
        batch.push_back("y0: " + n + "\ny1: " + n + "\ny2: " + n + "\n");
    }
    // Unbounded here: every record pushed is taken and timed.
    vantrel::RecordQueue queue(std::numeric_limits<std::size_t>::max(),
                               std::numeric_limits<std::size_t>::max());
    queue.open();
    std::atomic<bool> pushed{false};
    const auto start = Clock::now();
    std::thread reader([&] {
        for (int b = 0; b < batches; ++b)
            queue.push(batch);
        pushed = true;
    });
    std::vector<std::string> taken;
    std::uint64_t count = 0;
    for (bool done = false; !done;) {
        done = pushed;
        queue.take(taken);
        count += taken.size();
    }
    reader.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double ns_per_record = seconds * 1e9 / static_cast<double>(count);
    std::printf("%llu records in %.3f s, %llu dropped\n", static_cast<unsigned long long>(count),
                seconds, static_cast<unsigned long long>(queue.dropped()));
    // 10,000 records a second at this cost, as a share of one core.
    std::printf("at 10,000 records a second: %.3f %% of one core\n", ns_per_record * 1e4 / 1e7);
    std::printf("target record_queue_ns_per_record: %.1f (goal <= 500)\n", ns_per_record);
    std::printf("target record_queue_all_taken: %d (goal >= 1)\n",
                count == std::uint64_t{batches} * batch_records ? 1 : 0);
    return 0;
}
