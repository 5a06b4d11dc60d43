/*
 * Checks the four line endings against one table of name and bytes in each direction, that they
 * are offered in a fixed order, and that lookup by name takes only the exact lowercase names.
 */
#include "sending/line_ending.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace vantrel {
namespace {

struct Ending {
    LineEnding ending;
    const char* name;
    const char* bytes;
    // Lets gtest print a case by its name instead of dumping the struct's bytes.
    friend void PrintTo(const Ending& e, std::ostream* out) { *out << e.name; }
};

class LineEndings : public ::testing::TestWithParam<Ending> {};

TEST_P(LineEndings, HaveTheirNameAndBytes) {
    EXPECT_EQ(line_ending_name(GetParam().ending), GetParam().name);
    EXPECT_EQ(line_ending_bytes(GetParam().ending), GetParam().bytes);
    // Name to ending is the inverse of line_ending_name for every entry.
    EXPECT_EQ(line_ending_named(GetParam().name), GetParam().ending);
}

INSTANTIATE_TEST_SUITE_P(Each, LineEndings,
                         ::testing::Values(Ending{LineEnding::none, "none", ""},
                                           Ending{LineEnding::lf, "lf", "\n"},
                                           Ending{LineEnding::cr, "cr", "\r"},
                                           Ending{LineEnding::crlf, "crlf", "\r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineEndings, OfferedInTheOrderPeersShowThem) {
    EXPECT_EQ(line_endings,
              (std::array{LineEnding::none, LineEnding::lf, LineEnding::cr, LineEnding::crlf}));
}

TEST(LineEndings, OtherNamesAreNone) {
    // Case, surrounding whitespace, a trailing newline and look-alike spellings are all refused,
    // giving nullopt rather than none.
    for (const char* name : {"", "LF", "CRLF", "cr+lf", "crlf\n", " lf", "nl", "None"})
        EXPECT_EQ(line_ending_named(name), std::nullopt) << name;
}

}  // namespace
}  // namespace vantrel
