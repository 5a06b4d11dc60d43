#include "handover/plot_inbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <sstream>
#include <string>
#include <thread>

#include "model/str_to_data.h"

namespace vantrel {
namespace {

TEST(PlotInbox, SetReplacesTheMessageAndEndsAPause) {
    PlotInbox inbox;
    EXPECT_EQ(inbox.message(), "");
    EXPECT_FALSE(inbox.paused());
    inbox.set("a: 1");
    inbox.pause();
    EXPECT_TRUE(inbox.paused());
    EXPECT_EQ(inbox.message(), "a: 1");
    inbox.set("a: 2");
    EXPECT_FALSE(inbox.paused());
    EXPECT_EQ(inbox.message(), "a: 2");
}

// A feed thread replaces the message as fast as it can while the reader takes it: every message
// read is one the feed wrote whole, and they never go back in time.
TEST(PlotInbox, ReaderSeesWholeMessagesInOrderWhileAFeedWrites) {
    PlotInbox inbox;
    constexpr int messages = 20000;
    std::latch start(2);
    std::thread feed([&] {
        start.arrive_and_wait();
        for (int i = 1; i <= messages; ++i) {
            // Lengths vary so that a torn read would show as a broken line.
            inbox.set("count: " + std::to_string(i) +
                      std::string(static_cast<std::size_t>(i % 97), ' ') +
                      "\nend: " + std::to_string(i));
        }
    });
    start.arrive_and_wait();
    double last = 0;
    std::ostringstream failures;
    while (last < messages) {
        const PlotData data = str_to_data(inbox.message(), failures);
        if (data.labels.empty()) {
            continue;
        }
        ASSERT_EQ(data.labels.size(), 2u);
        ASSERT_EQ(data.values[0], data.values[1]);
        ASSERT_GE(data.values[0], last);
        last = data.values[0];
    }
    feed.join();
    EXPECT_TRUE(failures.str().empty());
}

// The feed pauses the plot only after even messages, so a snapshot that finds the plot paused
// with an odd message would hold parts of two moments.
TEST(PlotInbox, SnapshotHoldsTheMessageAndThePauseOfOneMoment) {
    PlotInbox inbox;
    constexpr int messages = 20000;
    std::latch start(2);
    std::atomic<bool> fed{false};
    std::thread feed([&] {
        start.arrive_and_wait();
        for (int i = 1; i <= messages; ++i) {
            inbox.set(std::to_string(i));
            if (i % 2 == 0) inbox.pause();
        }
        fed = true;
    });
    start.arrive_and_wait();
    int torn = 0;
    while (!fed) {
        const PlotInbox::Snapshot now = inbox.snapshot();
        if (now.paused && std::stoi(*now.message) % 2 != 0) ++torn;
    }
    feed.join();
    EXPECT_EQ(torn, 0);
    const PlotInbox::Snapshot last = inbox.snapshot();
    EXPECT_EQ(*last.message, std::to_string(messages));
    EXPECT_TRUE(last.paused);
}

}  // namespace
}  // namespace vantrel
