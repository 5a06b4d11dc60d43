/*
 * Checks the text search and WrappedSearch, which drives it step by step. Table cases run through
 * WrappedSearch in one go and in slices of 1, 2 and 7 bytes. They cover case folding across
 * scripts, invalid bytes, wrapping at either end, and needles of thousands of characters.
 * Randomized tests walk find_next and find_previous from match to match and compare the result
 * with every_match's piece-by-piece reading. A last test bounds the work done by each step and by
 * the whole search.
 */
#include "text/text_search.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "text/wrapped_search.h"

namespace {

using vantrel::TextMatch;
using vantrel::TextSearch;
using vantrel::WrappedSearch;
using Direction = WrappedSearch::Direction;

// Short names for the direction and case flags keep the case tables readable.
constexpr Direction next = Direction::forward;
constexpr Direction previous = Direction::backward;
constexpr bool any_case = false;
constexpr bool match_case = true;

// One table case searches for needle in text, starting at byte offset from in the given direction;
// expected is the match's byte range, or nullopt when nothing matches.
struct Case {
    const char* name;
    std::string text;
    std::string needle;
    bool case_sensitive;
    Direction direction;
    std::size_t from;
    std::optional<TextMatch> expected;
};

// Lets gtest print a failing case by its name rather than by its bytes.
std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.name;
}

class FindsInText : public testing::TestWithParam<Case> {};

// The search done whole, and in slices of every few bytes, as the find bar does it.
TEST_P(FindsInText, InOneGoAndInSlices) {
    const Case& c = GetParam();
    // With the whole text's size as the slice, one step does everything; the smaller slices make a
    // match straddle several steps, and the result must not depend on where they cut.
    for (const std::size_t slice :
         {std::size_t{1}, std::size_t{2}, std::size_t{7}, c.text.size()}) {
        WrappedSearch search(TextSearch(c.needle, c.case_sensitive), c.direction, c.from,
                             c.text.size());
        // step returns true once the search is over, whether or not it found a match; the loop
        // body is empty because step does the work.
        while (!search.step(c.text, slice)) {
        }
        EXPECT_EQ(search.match(), c.expected) << "in slices of " << slice << " bytes";
    }
}

const std::string sensor = "\xd0\x94\xd0\xb0\xd1\x82\xd1\x87\xd0\xb8\xd0\xba";  // Датчик
const std::string sensor_upper = "\xd0\x94\xd0\x90\xd0\xa2\xd0\xa7\xd0\x98\xd0\x9a";  // ДАТЧИК

// A forward search takes the first match starting at or after from: from 1 skips the alpha at 0
// and finds the one at 11. When none is left it wraps to the start, so from 9 in "x foo y foo"
// finds 2..5. A backward search takes the last match starting before from, and that match may end
// past from: from 5 in "foo foo" finds 4..7. Matches never start or end inside a valid multi-byte
// character, but an invalid byte matches itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindsInText,
    testing::Values(
        Case{"plain", "alpha beta alpha", "alpha", match_case, next, 1, TextMatch{11, 16}},
        Case{"plain_where_it_starts", "alpha beta alpha", "alpha", match_case, next, 0,
             TextMatch{0, 5}},
        Case{"case_kept_when_asked", "TEMP temp", "temp", match_case, next, 0, TextMatch{5, 9}},
        Case{"ascii_case_ignored", "Temp: 23\nTEMP: 24", "temp", any_case, next, 1,
             TextMatch{9, 13}},
        Case{"a_umlaut_finds_a_capital", "Ma\xc3\x9f: \xc3\x84rger", "\xc3\xa4", any_case, next, 0,
             TextMatch{6, 8}},
        Case{"capital_sigma_finds_sigma", "x \xcf\x83 y", "\xce\xa3", any_case, next, 0,
             TextMatch{2, 4}},
        Case{"capital_sigma_finds_final_sigma", "\xce\xbb\xcf\x8c\xce\xb3\xce\xbf\xcf\x82",
             "\xce\xa3", any_case, next, 0, TextMatch{8, 10}},
        Case{"cyrillic_capitals_find_small", sensor + ": 5\n" + sensor_upper + ": 6", sensor_upper,
             any_case, next, 0, TextMatch{0, 12}},
        Case{"cyrillic_small_find_capitals", sensor + ": 5\n" + sensor_upper + ": 6", sensor,
             any_case, next, 1, TextMatch{16, 28}},
        Case{"cyrillic_io", "\xd1\x91\xd0\xbb\xd0\xba\xd0\xb0", "\xd0\x81\xd0\x9b\xd0\x9a\xd0\x90",
             any_case, next, 0, TextMatch{0, 8}},
        Case{"cyrillic_case_kept_when_asked", sensor_upper + " " + sensor, sensor, match_case, next,
             0, TextMatch{13, 25}},
        Case{"latin_extended",
             "\xc5\x81\xc3\x93"
             "D\xc5\xb9",
             "\xc5\x82\xc3\xb3"
             "d\xc5\xba",
             any_case, next, 0, TextMatch{0, 7}},
        // Folded, a character may take more or fewer bytes than the needle's.
        Case{"kelvin_sign_is_a_k", "5 \xe2\x84\xaa", "k", any_case, next, 0, TextMatch{2, 5}},
        Case{"long_s_is_an_s", "x\xc5\xbf", "S", any_case, next, 0, TextMatch{1, 3}},
        Case{"across_a_line_break", "xa\nby", "a\nb", match_case, next, 0, TextMatch{1, 4}},
        Case{"across_a_line_break_any_case", "xA\nBy", "a\nb", any_case, next, 0, TextMatch{1, 4}},
        Case{"at_the_very_end", "one\ntwo\nlast line", "line", match_case, next, 0,
             TextMatch{13, 17}},
        Case{"at_the_very_end_any_case", "one\ntwo\nlast LINE", "line", any_case, next, 0,
             TextMatch{13, 17}},
        Case{"at_the_very_end_backwards", "one\ntwo\nlast line", "line", any_case, previous, 17,
             TextMatch{13, 17}},
        Case{"no_match", "alpha", "gamma", match_case, next, 0, std::nullopt},
        Case{"no_match_any_case", "alpha", "gamma", any_case, previous, 3, std::nullopt},
        Case{"empty_needle", "alpha", "", match_case, next, 0, std::nullopt},
        Case{"empty_needle_any_case", "alpha", "", any_case, previous, 5, std::nullopt},
        Case{"needle_longer_than_text", "ab", "abc", match_case, next, 0, std::nullopt},
        Case{"needle_longer_than_text_any_case", "ab", "ABC", any_case, previous, 2, std::nullopt},
        Case{"empty_text", "", "a", any_case, next, 0, std::nullopt},
        Case{"next_wraps_to_the_start", "x foo y foo", "foo", match_case, next, 9, TextMatch{2, 5}},
        Case{"next_wraps_to_the_start_any_case", "x foo y foo", "FOO", any_case, next, 9,
             TextMatch{2, 5}},
        Case{"previous", "x foo y foo", "foo", match_case, previous, 8, TextMatch{2, 5}},
        Case{"previous_any_case", "x foo y foo", "Foo", any_case, previous, 8, TextMatch{2, 5}},
        Case{"previous_wraps_to_the_end", "x foo y foo", "foo", match_case, previous, 2,
             TextMatch{8, 11}},
        Case{"previous_wraps_to_the_end_any_case", "x foo y foo", "fOO", any_case, previous, 2,
             TextMatch{8, 11}},
        Case{"previous_may_end_past_its_start", "foo foo", "foo", match_case, previous, 5,
             TextMatch{4, 7}},
        Case{"a_lone_match_found_again", "abc foo", "foo", match_case, next, 7, TextMatch{4, 7}},
        Case{"invalid_bytes_around",
             "\xff\xfe"
             "abc\xc3",
             "abc", match_case, next, 0, TextMatch{2, 5}},
        Case{"invalid_bytes_around_any_case",
             "\xff\xfe"
             "ABC\xc3",
             "abc", any_case, previous, 5, TextMatch{2, 5}},
        Case{"after_a_cut_sequence",
             "\xc3"
             "a",
             "a", any_case, next, 0, TextMatch{1, 2}},
        Case{"invalid_byte_finds_itself",
             "a\xff"
             "b",
             "\xff", any_case, next, 0, TextMatch{1, 2}},
        Case{"never_starts_inside_a_character", "x\xc3\xa9", "\xa9", match_case, next, 0,
             std::nullopt},
        Case{"never_starts_inside_a_character_any_case", "x\xc3\xa9", "\xa9", any_case, next, 0,
             std::nullopt},
        Case{"never_ends_inside_a_character", "a\xc3\xa9", "a\xc3", match_case, next, 0,
             std::nullopt},
        Case{"never_ends_inside_a_character_backwards", "a\xc3\xa9", "a\xc3", match_case, previous,
             3, std::nullopt},
        Case{"from_past_the_end", "foo", "foo", match_case, next, 99, TextMatch{0, 3}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Repeats piece count times; a count of 0 gives an empty string.
std::string times(const std::string& piece, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

// Foldings as Unicode's CaseFolding.txt gives them, from blocks beyond Latin, Greek and Cyrillic.
INSTANTIATE_TEST_SUITE_P(
    Unicode, FindsInText,
    testing::Values(
        Case{"greek_extended", "x \xe1\xbc\x80", "\xe1\xbc\x88", any_case, next, 0,
             TextMatch{2, 5}},
        Case{"armenian",
             "\xd5\xa1"
             "b",
             "\xd4\xb1"
             "B",
             any_case, next, 0, TextMatch{0, 3}},
        Case{"georgian_changes_its_lead_byte", "- \xe2\xb4\x80", "\xe1\x82\xa0", any_case, next, 0,
             TextMatch{2, 5}},
        Case{"fullwidth", "\xef\xbd\x81\xef\xbc\xa1", "\xef\xbc\xa1\xef\xbd\x81", any_case,
             previous, 6, TextMatch{0, 6}},
        Case{"circled", "(\xe2\x92\xb6)", "\xe2\x93\x90", any_case, next, 0, TextMatch{1, 4}},
        Case{"roman_numeral", "\xe2\x85\xbb", "\xe2\x85\xab", any_case, next, 0, TextMatch{0, 3}},
        Case{"four_bytes", "a\xf0\x90\x90\x80", "\xf0\x90\x90\xa8", any_case, next, 0,
             TextMatch{1, 5}},
        Case{"small_cherokee_folds_to_capital", "\xe1\x8e\xa0", "\xea\xad\xb0", any_case, next, 0,
             TextMatch{0, 3}},
        Case{"capital_sharp_s",
             "Stra\xc3\x9f"
             "e",
             "STRA\xe1\xba\x9e"
             "E",
             any_case, next, 0, TextMatch{0, 7}},
        Case{"dotted_capital_i_stays_apart", "\xc4\xb0", "i", any_case, next, 0, std::nullopt},
        Case{"no_folding_when_case_matches", "\xe2\x85\xbb", "\xe2\x85\xab", match_case, next, 0,
             std::nullopt}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// This three-byte sign folds to a one-byte k, which gives needles shorter in bytes than the text
// they match.
const std::string kelvin = "\xe2\x84\xaa";
// These are three lines of 3,000 N's with no '#', so needles ending in '#' match nowhere. Below, a
// 1,000-byte needle of 999 N's and a '#' fits 5,000 N's and a '#' only at 4,001..5,001. The
// overlapping needle of 1,000 "ab"s and an "a" is 2,001 bytes and can only start at even offsets,
// so forward from 1 it finds 2..2,003 and backward from 6,000 it finds 3,998..5,999. Also, 600
// three-byte signs match 600 k's over bytes 2..1,802.
const std::string letters = times(times("N", 3'000) + "\n", 3);

// Needles of a thousand characters and more: runs of one letter, needles longer than the parts a
// search folds at a time, and folded ones longer or shorter in bytes than the text they match.
INSTANTIATE_TEST_SUITE_P(
    LongNeedles, FindsInText,
    testing::Values(Case{"run_then_hash", times("N", 5'000) + "#", times("N", 999) + "#",
                         match_case, previous, 5'001, TextMatch{4'001, 5'001}},
                    Case{"run_then_hash_any_case", times("N", 5'000) + "#", times("n", 999) + "#",
                         any_case, next, 0, TextMatch{4'001, 5'001}},
                    Case{"hash_then_run", "#" + times("N", 5'000), "#" + times("N", 999),
                         match_case, next, 1, TextMatch{0, 1'000}},
                    Case{"hash_then_run_any_case", "#" + times("N", 5'000), "#" + times("n", 999),
                         any_case, previous, 5'001, TextMatch{0, 1'000}},
                    Case{"run_then_hash_nowhere", letters, times("N", 999) + "#", match_case, next,
                         4'000, std::nullopt},
                    Case{"run_then_hash_nowhere_any_case", letters, times("N", 999) + "#", any_case,
                         previous, 4'000, std::nullopt},
                    Case{"folded_wider_than_the_text_holds", "x" + times("\xc3\x84", 2'000),
                         times("\xc3\xa4", 2'000), any_case, next, 0, TextMatch{1, 4'001}},
                    Case{"folded_wider_backwards", "x" + times("\xc3\x84", 2'000),
                         times("\xc3\xa4", 2'000), any_case, previous, 4'001, TextMatch{1, 4'001}},
                    Case{"folded_narrower_than_the_text_holds", "ab" + times(kelvin, 600),
                         times("k", 600), any_case, next, 0, TextMatch{2, 1'802}},
                    Case{"folded_narrower_backwards", "ab" + times(kelvin, 600), times("K", 600),
                         any_case, previous, 1'802, TextMatch{2, 1'802}},
                    Case{"overlapping", times("ab", 3'000), times("ab", 1'000) + "a", any_case,
                         next, 1, TextMatch{2, 2'003}},
                    Case{"overlapping_backwards", times("ab", 3'000), times("AB", 1'000) + "A",
                         any_case, previous, 6'000, TextMatch{3'998, 5'999}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The characters of every length and case that the folding joins, and bytes that are no UTF-8.
const std::vector<std::string> pieces{
    "a",        "A",        "s",        "S",        "\xc5\xbf",         "\xc3\xa4",     "\xc3\x84",
    "\xcf\x83", "\xce\xa3", "\xcf\x82", "\xd0\xb4", "\xd0\x94",         "\xe2\x84\xaa", "k",
    "\n",       "\xff",     "\xc3",     "\xa4",     "\xf0\x9f\x98\x80",
};

// Every match, as a slow reading character by character finds them.
std::vector<TextMatch> every_match(const std::vector<std::string>& text_pieces,
                                   const std::vector<std::string>& needle_pieces,
                                   bool case_sensitive) {
    // Holds the byte offset where each piece starts, plus the text's end, so a match of pieces i
    // to i+n spans starts[i] to starts[i+n].
    std::vector<std::size_t> starts{0};
    for (const auto& piece : text_pieces)
        starts.push_back(starts.back() + piece.size());
    // Case-sensitive pieces compare by their bytes; otherwise each piece becomes one value, is
    // folded with fold_case, and the folded values are compared.
    const auto same = [&](const std::string& a, const std::string& b) {
        if (case_sensitive) return a == b;
        const auto code = [](const std::string& s) -> char32_t {
            // The three lone bytes are not decoded; each gets its own value past 0x10FFFF, one per
            // byte.
            if (s == "\xff" || s == "\xc3" || s == "\xa4") return 0x110000 + (s[0] & 0xFF);
            char32_t c = static_cast<unsigned char>(s[0]);
            // Two-, three- and four-byte pieces take 5, 4 and 3 bits from the lead byte and 6 bits
            // from each continuation byte.
            if (s.size() == 2) c = ((c & 0x1F) << 6) | (s[1] & 0x3F);
            if (s.size() == 3) c = ((c & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F);
            if (s.size() == 4)
                c = ((c & 0x07) << 18) | ((s[1] & 0x3F) << 12) | ((s[2] & 0x3F) << 6) |
                    (s[3] & 0x3F);
            return vantrel::fold_case(c);
        };
        return code(a) == code(b);
    };
    std::vector<TextMatch> matches;
    // Every piece index is tried as a start, so matches begin and end only on piece boundaries,
    // and overlapping matches are all listed in order of their start.
    for (std::size_t i = 0; i + needle_pieces.size() <= text_pieces.size(); ++i) {
        bool found = true;
        for (std::size_t k = 0; k < needle_pieces.size() && found; ++k)
            found = same(text_pieces[i + k], needle_pieces[k]);
        if (found) matches.push_back({starts[i], starts[i + needle_pieces.size()]});
    }
    return matches;
}

// Random texts of those pieces: going from match to match, both ways, finds every match.
TEST(TextSearch, FindsWhatACharacterByCharacterReadingFinds) {
    // Fixed seeds give every run the same random texts, so a failure repeats.
    std::mt19937 random(17);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> text_pieces;
        std::vector<std::string> needle_pieces;
        std::string text;
        std::string needle;
        for (int k = 0; k < 60; ++k)
            text_pieces.push_back(pieces[pick(random)]);
        // A cut sequence followed by a continuation byte would make one valid character.
        for (std::size_t k = 0; k + 1 < text_pieces.size(); ++k)
            if (text_pieces[k] == "\xc3" && text_pieces[k + 1] == "\xa4") text_pieces[k + 1] = "a";
        // at is below 50 and the needle has at most three pieces, so the needle copies consecutive
        // pieces from inside the 60 and every round has at least one match.
        const std::size_t at = pick(random) % 50;
        for (std::size_t k = 0; k < static_cast<std::size_t>(1 + round % 3); ++k)
            needle_pieces.push_back(text_pieces[at + k]);
        for (const auto& piece : text_pieces)
            text += piece;
        for (const auto& piece : needle_pieces)
            needle += piece;
        // Each text is searched with and without case folding, each time against the reading that
        // uses the same rule.
        for (const bool case_sensitive : {true, false}) {
            const std::vector<TextMatch> expected =
                every_match(text_pieces, needle_pieces, case_sensitive);
            const TextSearch search(needle, case_sensitive);
            std::vector<TextMatch> forward;
            // Starting the next search one byte past the last match's start finds overlapping
            // matches too.
            for (auto match = search.find_next(text, 0); match;
                 match = search.find_next(text, match->begin + 1))
                forward.push_back(*match);
            std::vector<TextMatch> backward;
            // Beginning at the text's end, each find_previous from a match's start finds the match
            // before it; inserting at the front keeps the list ascending, to compare with
            // expected.
            for (auto match = search.find_previous(text, text.size()); match;
                 match = search.find_previous(text, match->begin))
                backward.insert(backward.begin(), *match);
            ASSERT_EQ(forward, expected) << "needle " << needle << " case " << case_sensitive;
            ASSERT_EQ(backward, expected) << "needle " << needle << " case " << case_sensitive;
        }
    }
}

// A search bounded to a part of the text: what starts in it, however far it reaches.
TEST(TextSearch, KeepsToWhereAMatchMayStart) {
    const std::string text = "abcabc";
    for (const bool case_sensitive : {true, false}) {
        const TextSearch search("abc", case_sensitive);
        // Starting between 1 and 4, the match at 3 counts even though it ends at 6; with the bound
        // at 3, no match starts in range.
        EXPECT_EQ(search.find_next(text, 1, 4), (TextMatch{3, 6}));
        EXPECT_EQ(search.find_next(text, 1, 3), std::nullopt);
        // Going back from 4 down to 1 finds the match at 3; going back from 3, no match starts at
        // byte 1 or 2.
        EXPECT_EQ(search.find_previous(text, 4, 1), (TextMatch{3, 6}));
        EXPECT_EQ(search.find_previous(text, 3, 1), std::nullopt);
    }
}

// Needles that repeat themselves, over texts that repeat them with slips, of more than one part
// folded at a time: going from match to match finds what a character by character reading does.
TEST(TextSearch, FindsRepeatingNeedlesAsACharacterByCharacterReadingDoes) {
    const std::vector<std::string> few{"N", "n", "#", "\xe2\x84\xaa", "k", "\xc3\x84", "\xff"};
    std::mt19937 random(23);
    std::uniform_int_distribution<std::size_t> pick(0, few.size() - 1);
    for (int round = 0; round < 60; ++round) {
        // The period has one to three pieces; the needle repeats it for 10 to 39 pieces and ends
        // in a random piece, so it matches long stretches before failing.
        std::vector<std::string> period(1 + round % 3);
        for (auto& piece : period)
            piece = few[pick(random)];
        std::vector<std::string> needle_pieces;
        for (std::size_t k = 0; k < 10 + static_cast<std::size_t>(round) % 30; ++k)
            needle_pieces.push_back(period[k % period.size()]);
        needle_pieces.push_back(few[pick(random)]);
        std::vector<std::string> text_pieces;
        for (std::size_t k = 0; k < 1'500; ++k)
            text_pieces.push_back(pick(random) == 0 ? few[pick(random)]
                                                    : period[k % period.size()]);
        std::string text;
        std::string needle;
        for (const auto& piece : text_pieces)
            text += piece;
        for (const auto& piece : needle_pieces)
            needle += piece;
        for (const bool case_sensitive : {true, false}) {
            const TextSearch search(needle, case_sensitive);
            std::vector<TextMatch> forward;
            for (auto match = search.find_next(text, 0); match;
                 match = search.find_next(text, match->begin + 1))
                forward.push_back(*match);
            std::vector<TextMatch> backward;
            for (auto match = search.find_previous(text, text.size()); match;
                 match = search.find_previous(text, match->begin))
                backward.insert(backward.begin(), *match);
            const std::vector<TextMatch> expected =
                every_match(text_pieces, needle_pieces, case_sensitive);
            ASSERT_EQ(forward, expected) << "round " << round << " case " << case_sensitive;
            ASSERT_EQ(backward, expected) << "round " << round << " case " << case_sensitive;
        }
    }
}

// However long the needle and whatever repeats in it, a step does the work it is given and a
// little more (a byte's steps back in the needle, a character's bytes), and the whole search
// reads the text a few times: comparing the needle again at each place that starts like it did
// the needle's length times the text's.
TEST(WrappedSearch, StepsDoTheWorkTheyAreGivenWhateverTheNeedle) {
    // A step may exceed its budget by up to 64 units of work_done, the little extra the test's
    // comment allows.
    constexpr std::size_t slack = 64;
    // These are ten lines of 10,000 N's. Every needle holds a '#', which the text lacks, so
    // nothing matches, while the needle's runs of N or n match long stretches first, the n's when
    // case is ignored.
    const std::string text = times(times("N", 10'000) + "\n", 10);
    const std::string run = times("N", 999);
    for (const std::string& needle :
         {run + "#", "#" + run, run + "n#", times("n", 9'999) + "#", times("Nn", 500) + "#"}) {
        for (const bool case_sensitive : {true, false}) {
            for (const Direction direction : {next, previous}) {
                for (const std::size_t budget :
                     {std::size_t{1}, std::size_t{64}, std::size_t{4096}}) {
                    // The search starts in the middle of the text and must wrap around before it
                    // ends without a match.
                    WrappedSearch search(TextSearch(needle, case_sensitive), direction,
                                         text.size() / 2, text.size());
                    for (bool over = false; !over;) {
                        const std::size_t before = search.work_done();
                        over = search.step(text, budget);
                        // work_done is cumulative, so the difference is this one step's work.
                        ASSERT_LE(search.work_done() - before, budget + slack)
                            << needle.substr(0, 3) << " in steps of " << budget;
                    }
                    EXPECT_EQ(search.match(), std::nullopt);
                    // The total must stay within eight times the text and needle lengths together,
                    // whatever the needle repeats.
                    EXPECT_LE(search.work_done(), 8 * (text.size() + needle.size()))
                        << needle.substr(0, 3) << " case " << case_sensitive;
                }
            }
        }
    }
}

}  // namespace
