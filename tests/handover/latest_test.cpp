#include "handover/latest.h"

#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "handover/shared_record.h"

namespace vantrel {
namespace {

// Record `n` of the writer below: its number at both ends, and a length that varies with it, so
// that a torn read would not match.
std::string numbered_record(int n) {
    return std::to_string(n) + ":" + std::string(static_cast<std::size_t>(n % 97), '.') + ":" +
           std::to_string(n);
}

// A writer publishes records as fast as it can while a reader takes them: every record read is
// one the writer made whole, they never go back in time, and those kept while newer ones
// replaced them still read as they were.
TEST(Latest, SharedRecordsStayWholeAndInOrderWhileAWriterReplacesThem) {
    Latest<SharedRecord> latest(std::make_shared<const std::string>());
    constexpr int records = 20000;
    std::latch start(2);
    std::thread writer([&] {
        start.arrive_and_wait();
        for (int i = 1; i <= records; ++i)
            latest.set(std::make_shared<const std::string>(numbered_record(i)));
    });
    start.arrive_and_wait();
    int last = 0;
    bool whole = true;
    std::vector<std::pair<int, SharedRecord>> kept;
    while (last < records && whole) {
        const SharedRecord now = latest.get();
        if (now == nullptr) {
            whole = false;
            break;
        }
        if (now->empty()) continue;
        const int n = std::stoi(*now);
        whole = *now == numbered_record(n) && n >= last;
        EXPECT_EQ(*now, numbered_record(n));
        EXPECT_GE(n, last);
        if (n != last && kept.size() < 1000) kept.emplace_back(n, now);
        last = n;
    }
    writer.join();
    EXPECT_TRUE(whole);
    EXPECT_FALSE(kept.empty());
    for (const auto& [n, record] : kept)
        EXPECT_EQ(*record, numbered_record(n));
}

}  // namespace
}  // namespace vantrel
