/*
 * Feeds successive reads through Utf8StreamDecoder and then RecordFramer, and checks the records
 * cut out and the text left pending. The decoder drops bytes that are not valid UTF-8 and holds
 * back a character split across reads until its last byte comes, so the framer only sees whole
 * characters. The framer ends records at newlines until the first tab arrives; from then on only
 * tabs end them for the rest of the run, and a tab in the same read takes effect before that
 * read's newlines are cut.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "serial/record_framer.h"
#include "serial/utf8_stream_decoder.h"

namespace vantrel {
namespace {

struct FramingCase {
    const char* name;
    std::vector<std::string> reads;  // the bytes of successive reads
    std::vector<std::string> records;
    std::string pending;
};

std::ostream& operator<<(std::ostream& out, const FramingCase& c) {
    return out << c.name;
}

class RecordFraming : public ::testing::TestWithParam<FramingCase> {};

TEST_P(RecordFraming, CutsDecodedReadsIntoRecords) {
    const FramingCase& c = GetParam();
    Utf8StreamDecoder decoder;
    RecordFramer framer;
    std::vector<std::string> records;
    // The decoder keeps its unfinished bytes between reads, so one decoder and one framer must
    // last the whole case.
    for (const auto& read : c.reads)
        framer.feed(decoder.decode(read), records);
    EXPECT_EQ(records, c.records);
    // Pending is whatever follows the last terminator; an empty string means the reads ended
    // exactly on one.
    EXPECT_EQ(framer.pending(), c.pending);
}

// Worked example from the tab cases: "a\tb\n" gives "a" at the tab and leaves "b\n" pending, since
// newlines no longer end records; "c\n\t" then gives "b\nc\n".
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordFraming,
    ::testing::Values(
        FramingCase{"two_records_in_one_read", {"a\nb\n"}, {"a", "b"}, ""},
        FramingCase{"record_over_three_reads", {"hel", "lo wo", "rld\n"}, {"hello world"}, ""},
        FramingCase{"first_tab_switches_before_cutting", {"x: 1\ny: 2\n\t"}, {"x: 1\ny: 2\n"}, ""},
        FramingCase{"after_a_tab_newlines_do_not_end", {"\t", "a\nb\n"}, {""}, "a\nb\n"},
        FramingCase{"tab_rule_lasts_the_run", {"a\tb\n", "c\n\t"}, {"a", "b\nc\n"}, ""},
        FramingCase{"two_terminators_give_an_empty_record", {"a\n\nb\n"}, {"a", "", "b"}, ""},
        FramingCase{"text_after_last_terminator_stays_pending", {"a\nbc", "d\n"}, {"a", "bcd"}, ""},
        FramingCase{"carriage_return_is_kept", {"x: 1\r\n"}, {"x: 1\r"}, ""},
        FramingCase{"invalid_bytes_are_dropped",
                    {"a\xff\xfe"
                     "b\n"},
                    {"ab"},
                    ""},
        FramingCase{"lone_continuation_dropped", {"\x80z\n"}, {"z"}, ""},
        FramingCase{"truncated_sequence_inside_read_dropped", {"\xc3z\n"}, {"z"}, ""},
        FramingCase{
            "character_split_between_reads_kept", {"caf\xc3", "\xa9\n"}, {"caf\xc3\xa9"}, ""},
        FramingCase{"four_byte_character_split_three_ways",
                    {"\xf0\x9f", "\x98", "\x80\n"},
                    {"\xf0\x9f\x98\x80"},
                    ""},
        FramingCase{"overlong_and_surrogate_dropped", {"\xc0\xaf\xed\xa0\x80ok\n"}, {"ok"}, ""},
        FramingCase{"past_unicode_range_dropped", {"\xf4\x90\x80\x80ok\n"}, {"ok"}, ""},
        FramingCase{"broken_prefix_completed_by_wrong_byte", {"\xe2\x82", "z\n"}, {"z"}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8StreamDecoder, KeepsAtMostTheUnfinishedCharacter) {
    Utf8StreamDecoder decoder;
    // The two bytes of an unfinished three-byte sequence are held, not returned and not dropped.
    EXPECT_EQ(decoder.decode("ab\xe2\x82"), "ab");
    // The completing byte releases the whole character at once.
    EXPECT_EQ(decoder.decode("\xac"), "\xe2\x82\xac");
    // Empty input gives empty output, and nothing is left held over.
    EXPECT_EQ(decoder.decode(""), "");
}

}  // namespace
}  // namespace vantrel
