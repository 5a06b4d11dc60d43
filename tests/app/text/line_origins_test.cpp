#include "text/line_origins.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

using vantrel::LineOrigin;
using vantrel::LineOrigins;

TEST(LineOrigins, GivesTheLastMarkAtOrBeforeAnOffset) {
    LineOrigins origins;
    EXPECT_EQ(origins.at(0), LineOrigin{});
    origins.mark(0, {100, false});
    origins.mark(10, {100, false});  // the same origin: the run goes on
    origins.mark(20, {200, true});
    origins.mark(20, {300, false});  // marked again before a line of its own followed
    origins.mark(30, {400, false});
    const struct {
        std::size_t offset;
        LineOrigin expected;
    } cases[] = {{0, {100, false}},  {9, {100, false}},  {10, {100, false}}, {19, {100, false}},
                 {20, {300, false}}, {29, {300, false}}, {30, {400, false}}, {1000, {400, false}}};
    for (const auto& c : cases)
        EXPECT_EQ(origins.at(c.offset), c.expected) << "offset " << c.offset;
    EXPECT_TRUE(origins.any_sent());
}

TEST(LineOrigins, NothingSentUntilALineIs) {
    LineOrigins origins;
    origins.mark(0, {5, false});
    origins.mark(4, {6, false});
    EXPECT_FALSE(origins.any_sent());
    origins.mark(8, {6, true});
    EXPECT_TRUE(origins.any_sent());
}

// Against a plain model that holds an origin for every byte.
TEST(LineOrigins, AgreesWithAnOriginPerByte) {
    std::mt19937 random(7);
    LineOrigins origins;
    std::vector<LineOrigin> per_byte;
    std::size_t offset = 0;
    for (int i = 0; i < 2000; ++i) {
        offset += random() % 3;  // now and then marked twice at one offset
        const LineOrigin origin{static_cast<std::int64_t>(random() % 4), random() % 5 == 0};
        origins.mark(offset, origin);
        if (per_byte.size() > offset) {
            per_byte.resize(offset);  // marked again where the last mark was
        } else {
            per_byte.resize(offset, per_byte.empty() ? LineOrigin{} : per_byte.back());
        }
        per_byte.push_back(origin);
    }
    for (std::size_t at = 0; at < per_byte.size(); ++at) {
        ASSERT_EQ(origins.at(at), per_byte[at]) << "byte " << at;
    }
}
