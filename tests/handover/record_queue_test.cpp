#include "handover/record_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <latch>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace vantrel {
namespace {

std::vector<std::string> numbered(int first, int count) {
    std::vector<std::string> records;
    for (int i = first; i < first + count; ++i)
        records.push_back("n: " + std::to_string(i));
    return records;
}

std::vector<std::string> take_all(RecordQueue& queue) {
    std::vector<std::string> taken;
    queue.take(taken);
    return taken;
}

TEST(RecordQueue, KeepsTheOrderOfRecordsAcrossPushes) {
    RecordQueue queue;
    queue.open();
    queue.push(numbered(0, 3));
    queue.push(numbered(3, 2));
    EXPECT_EQ(take_all(queue), numbered(0, 5));
    EXPECT_TRUE(take_all(queue).empty());
    queue.push(numbered(5, 1));
    EXPECT_EQ(take_all(queue), numbered(5, 1));
    EXPECT_EQ(queue.dropped(), 0u);
}

TEST(RecordQueue, IgnoresPushesWhileClosed) {
    RecordQueue queue(2, 100);
    queue.push(numbered(0, 5));
    EXPECT_TRUE(take_all(queue).empty());
    EXPECT_EQ(queue.dropped(), 0u);
    queue.open();
    queue.push(numbered(0, 1));
    queue.close();
    queue.push(numbered(1, 1));
    EXPECT_TRUE(take_all(queue).empty());
    EXPECT_FALSE(queue.is_open());
}

TEST(RecordQueue, OpenStartsAfreshWithNothingQueuedOrDropped) {
    RecordQueue queue(2, 100);
    queue.open();
    queue.push(numbered(0, 4));
    EXPECT_EQ(queue.dropped(), 2u);
    queue.open();
    EXPECT_EQ(queue.dropped(), 0u);
    EXPECT_TRUE(take_all(queue).empty());
}

TEST(RecordQueue, NewBoundsHoldForTheNextPushes) {
    RecordQueue queue(10, 100);
    queue.open();
    queue.push(numbered(0, 3));
    queue.limit(2, 100);
    queue.push(numbered(3, 1));
    EXPECT_EQ(queue.dropped(), 1u);
    EXPECT_EQ(take_all(queue), numbered(0, 3));
    queue.push(numbered(4, 3));
    EXPECT_EQ(take_all(queue), numbered(4, 2));
    EXPECT_EQ(queue.dropped(), 2u);
}

struct BoundCase {
    const char* name;
    std::size_t most_records;
    std::size_t most_bytes;
    std::vector<std::vector<std::string>> pushes;
    std::vector<std::string> kept;
    std::uint64_t dropped;
};

// Named in the test's output by its name alone.
void PrintTo(const BoundCase& c, std::ostream* out) {
    *out << c.name;
}

class RecordQueueBound : public ::testing::TestWithParam<BoundCase> {};

// A full queue keeps what it holds and drops what comes, counting each record dropped.
TEST_P(RecordQueueBound, KeepsTheFirstThatFitAndCountsTheRest) {
    const BoundCase& c = GetParam();
    RecordQueue queue(c.most_records, c.most_bytes);
    queue.open();
    for (const auto& push : c.pushes)
        queue.push(push);
    std::vector<std::string> taken;
    EXPECT_EQ(queue.take(taken), c.dropped);
    EXPECT_EQ(taken, c.kept);
    EXPECT_EQ(queue.dropped(), c.dropped);
    // Taking makes room again; the count goes on from where it was.
    queue.push(std::vector<std::string>{"z"});
    EXPECT_EQ(take_all(queue), std::vector<std::string>{"z"});
    EXPECT_EQ(queue.dropped(), c.dropped);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordQueueBound,
    ::testing::Values(
        BoundCase{"records_in_one_push", 3, 100, {{"a", "b", "c", "d", "e"}}, {"a", "b", "c"}, 2},
        BoundCase{
            "records_over_pushes", 3, 100, {{"a", "b"}, {"c", "d"}, {"e"}}, {"a", "b", "c"}, 2},
        BoundCase{"bytes", 10, 6, {{"abc", "de", "fg", "h"}}, {"abc", "de"}, 2},
        // Once one record finds no room, none after it in the push is taken, even if it fits:
        // what is taken has no gap but at the drops.
        BoundCase{
            "no_record_after_a_drop_in_its_push", 10, 6, {{"abcde", "fg", "h"}}, {"abcde"}, 2},
        BoundCase{"bytes_exactly_full", 10, 6, {{"abc", "def"}, {""}}, {"abc", "def", ""}, 0},
        BoundCase{"record_longer_than_the_bound", 10, 4, {{"abcde"}, {"ab"}}, {"ab"}, 1},
        BoundCase{"empty_push", 1, 1, {{}}, {}, 0}),
    [](const ::testing::TestParamInfo<BoundCase>& info) { return std::string(info.param.name); });

// The reader pushes batches while the plot takes them: every record taken is one pushed, in the
// order pushed, and every record pushed is either taken or counted as dropped.
TEST(RecordQueue, AReaderAndAPlotOnTwoThreadsLoseNoRecordUncounted) {
    RecordQueue queue(64, 1 << 20);
    queue.open();
    constexpr int batches = 2000;
    constexpr int batch = 20;
    std::latch start(2);
    std::atomic<bool> pushed{false};
    std::thread reader([&] {
        start.arrive_and_wait();
        for (int b = 0; b < batches; ++b)
            queue.push(numbered(b * batch, batch));
        pushed = true;
    });
    start.arrive_and_wait();
    std::vector<std::string> taken;
    std::uint64_t taken_count = 0;
    long last = -1;
    bool in_order = true;
    std::uint64_t dropped = 0;
    for (bool done = false; !done;) {
        done = pushed;  // one more take after the last push
        dropped = queue.take(taken);
        for (const std::string& record : taken) {
            const long n = std::stol(record.substr(3));
            in_order = in_order && n > last;
            last = n;
        }
        taken_count += taken.size();
    }
    reader.join();
    EXPECT_TRUE(in_order);
    EXPECT_EQ(taken_count + dropped, std::uint64_t{batches * batch});
}

}  // namespace
}  // namespace vantrel
