/*
 * Tests LogWriter, which takes bytes with append and writes them on its own thread, so the checks
 * wait with eventually for what that thread has done. append returns false once the bytes waiting
 * reach the writer's limit. The listener's first callback runs once those bytes are written. Its
 * second callback gets the reason a write failed; after that the failure is not reported again and
 * append returns true. Reports gathers both callbacks for the test thread.
 */
#include "logging/log_writer.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "support/eventually.h"
#include "support/file_size_limit.h"
#include "temporary_folder.h"

namespace vantrel {
namespace {

using testing::contents;
using testing::eventually;
using testing::TemporaryFolder;
using testing::write_file;

// What a writer's callbacks report, from its thread.
struct Reports {
    // Atomic, since the callbacks change them on the writer's thread while the test thread reads
    // them.
    std::atomic<int> rooms{0};
    std::atomic<int> failures{0};
    // The reason is a string, so the mutex guards it instead.
    std::mutex mutex;
    std::string reason;

    LogWriter::Listener listener() {
        return {[this] { ++rooms; },
                [this](const std::string& why) {
                    std::lock_guard lock(mutex);
                    reason = why;
                    ++failures;
                }};
    }
    std::string last_reason() {
        std::lock_guard lock(mutex);
        return reason;
    }
};

// Pieces of every byte value, of sizes from one byte to past the writer's limit.
std::vector<std::string> pieces(std::size_t count, std::size_t largest) {
    // A fixed seed makes every run hand over the same pieces.
    std::mt19937 random(27);
    std::uniform_int_distribution<std::size_t> size(1, largest);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<std::string> result(count);
    for (auto& piece : result) {
        piece.resize(size(random));
        for (char& c : piece)
            c = static_cast<char>(byte(random));
    }
    return result;
}

TEST(LogWriter, WritesEveryByteInOrderAfterWhatWasThere) {
    TemporaryFolder folder;
    ASSERT_TRUE(folder.is_made());
    const std::string path = folder.file("log.txt");
    write_file(path, "an earlier run\n");
    std::string expected = "an earlier run\n";
    Reports reports;
    {
        // Pieces of up to 200 KiB can each pass the 64 KiB limit; whatever append returns, every
        // byte must still arrive, in order.
        LogWriter writer(path, reports.listener(), 64 * 1024);
        for (const std::string& piece : pieces(200, 200 * 1024)) {
            writer.append(piece);
            expected += piece;
        }
    }
    EXPECT_EQ(contents(path), expected);
    EXPECT_EQ(reports.failures, 0);
}

TEST(LogWriter, PastItsLimitItSaysSoAndTellsWhenThereIsRoomAgain) {
    TemporaryFolder folder;
    ASSERT_TRUE(folder.is_made());
    const std::string path = folder.file("log.txt");
    Reports reports;
    LogWriter writer(path, reports.listener(), 100);
    // Reaching the limit is enough: 100 bytes against a limit of 100 returns false.
    EXPECT_FALSE(writer.append(std::string(100, 'x')));
    ASSERT_TRUE(eventually([&] { return reports.rooms == 1; }));
    // Told once there is room, the bytes are written.
    EXPECT_EQ(contents(path), std::string(100, 'x'));
    EXPECT_TRUE(writer.append("short"));
    // 100 + 5 bytes once "short" is written; no second room call follows, as this append returned
    // true.
    EXPECT_TRUE(eventually([&] { return contents(path).size() == 105; }));
    EXPECT_EQ(reports.rooms, 1);
}

TEST(LogWriter, AFullDiskStopsItOnceWithTheReason) {
    TemporaryFolder folder;
    ASSERT_TRUE(folder.is_made());
    const std::string path = folder.file("log.txt");
    Reports reports;
    std::string bytes;
    for (int i = 0; bytes.size() < 5000; ++i)
        bytes += "record " + std::to_string(i) + "\n";
    {
        // The limit is set before the writer is made, so its first write already meets it.
        const vantrel::testing::FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.is_set());
        LogWriter writer(path, reports.listener(), 100);
        writer.append(bytes);
        ASSERT_TRUE(eventually([&] { return reports.failures == 1; }));
        // Let go from then on, and not reported again.
        EXPECT_TRUE(writer.append("after\n"));
    }
    EXPECT_EQ(reports.failures, 1);
    EXPECT_EQ(reports.last_reason(), std::strerror(EFBIG));
    // Only the first 1000 bytes fit under the limit; neither the rest nor "after" is in the file.
    EXPECT_EQ(contents(path), bytes.substr(0, 1000));
}

TEST(LogWriter, AFileDeletedUnderItStopsIt) {
    TemporaryFolder folder;
    ASSERT_TRUE(folder.is_made());
    const std::string path = folder.file("log.txt");
    Reports reports;
    LogWriter writer(path, reports.listener());
    writer.append("kept\n");
    ASSERT_TRUE(eventually([&] { return contents(path) == "kept\n"; }));
    ASSERT_EQ(::unlink(path.c_str()), 0);
    writer.append("lost\n");
    ASSERT_TRUE(eventually([&] { return reports.failures == 1; }));
    EXPECT_EQ(reports.last_reason(), std::strerror(ENOENT));
}

TEST(LogWriter, WaitsForNoDiskWhileItIsHandedBytes) {
    // A writer whose thread is held in its write stands for a slow disk: appends still return
    // at once, and say when the limit is passed.
    TemporaryFolder folder;
    ASSERT_TRUE(folder.is_made());
    const std::string path = folder.file("log.txt");
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> holding{false};
    // on_room stands in for a slow disk by holding the writer's thread until released; no failure
    // callback is given.
    LogWriter::Listener listener{[&] {
                                     holding = true;
                                     released.wait();
                                 },
                                 nullptr};
    {
        LogWriter writer(path, listener, 10);
        EXPECT_FALSE(writer.append(std::string(10, 'a')));
        ASSERT_TRUE(eventually([&] { return holding.load(); }));
        // Its thread now waits in on_room, as on a disk that does not answer.
        for (int i = 0; i < 100; ++i)
            writer.append(std::string(1000, 'b'));
        EXPECT_FALSE(writer.append("c"));
        // Released inside the block, before the writer goes out of scope.
        release.set_value();
    }
    // Bytes past the limit are kept, not dropped: 10 + 100000 + 1 bytes in all, in order.
    EXPECT_EQ(contents(path), std::string(10, 'a') + std::string(100 * 1000, 'b') + "c");
}

}  // namespace
}  // namespace vantrel
