/*
 * Checks that the byte buffer keeps every appended byte in order as it grows from empty past a few
 * megabytes. It also checks that a move, by construction or by assignment, hands the bytes to the
 * new owner.
 */
#include "text/text_buffer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <utility>

using vantrel::TextBuffer;

namespace {

TEST(TextBuffer, KeepsEveryByteThroughManyGrowths) {
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> sizes(0, 70'000);
    std::uniform_int_distribution<int> bytes(0, 255);
    TextBuffer buffer;
    std::string reference;
    // From empty past several doublings, in chunks that straddle pages and the first capacity.
    while (reference.size() < 3'000'000) {
        // Sizes are random up to 70,000, and byte values are random, so zeros and invalid UTF-8
        // are included.
        std::string chunk(sizes(random), '\0');
        for (char& c : chunk)
            c = static_cast<char>(bytes(random));
        buffer.append(chunk);
        reference += chunk;
        buffer.push_back('\n');
        reference += '\n';
        ASSERT_EQ(buffer.size(), reference.size());
        ASSERT_GE(buffer.capacity(), buffer.size());
    }
    EXPECT_EQ(buffer.view(), reference);
}

TEST(TextBuffer, MovesItsBytesToAnotherOwner) {
    TextBuffer first;
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(first.view(), "");
    // Reserving 10 bytes is less than the 15 bytes appended next, so the append must grow past the
    // reserved capacity.
    first.reserve(10);
    first.append(
        "temp: 23.5 \xC2\xB0"
        "C\r");
    TextBuffer second(std::move(first));
    EXPECT_EQ(second.view(),
              "temp: 23.5 \xC2\xB0"
              "C\r");
    TextBuffer third;
    third.append("old");
    // Assigning over a buffer that holds "old" leaves only the moved bytes.
    third = std::move(second);
    EXPECT_EQ(third.view(),
              "temp: 23.5 \xC2\xB0"
              "C\r");
    third.append("\n");
    // The moved text is 15 bytes, the degree sign being two of them, so one more byte gives 16.
    EXPECT_EQ(third.size(), 16u);
}

}  // namespace
