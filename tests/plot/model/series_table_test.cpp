/*
 * Checks SeriesTable, which turns parsed messages into one history row per label and writes its
 * reports, one per line, to the stream it is given. set_history changes the row length for present
 * and later series. The size given to the constructor caps the bytes histories may take. rescale
 * sets per-series scales and keeps them by label for series that come back, and update is compared
 * step by step against a slow reference walk.
 */
#include "model/series_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace vantrel {
namespace {

// Copies a row through at(), so element 0 is the oldest sample and the last element the newest.
std::vector<double> row_of(const SeriesTable& table, std::size_t series) {
    std::vector<double> out;
    for (std::size_t k = 0; k < table.row(series).size(); ++k) {
        out.push_back(table.row(series).at(k));
    }
    return out;
}

// Lines a stream received, one string each.
std::vector<std::string> lines_of(const std::ostringstream& out) {
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class SeriesTableTest : public ::testing::Test {
  protected:
    void feed(const PlotData& data) { table.update(data, out); }
    // Feeds the values 1 to ticks to series "a", one sample a tick, then clears the stream so the
    // added-series report does not count in the test.
    void feed_ticks(int ticks) {
        for (int i = 1; i <= ticks; ++i) {
            feed({{"a"}, {static_cast<double>(i)}});
        }
        out.str("");
    }

    SeriesTable table;
    std::ostringstream out;
};

// The default length is 100, so after 100 ticks the row holds 1..100. Cutting to 50 keeps 51..100,
// and going back to 100 puts 50 zeros before them; whitespace around the number is accepted.
TEST_F(SeriesTableTest, ShorterHistoryKeepsNewestAndLongerAddsZerosAtTheOldEnd) {
    feed_ticks(100);
    table.set_history("50", out);
    EXPECT_EQ(table.historylen(), 50u);
    std::vector<double> newest50;
    for (int i = 51; i <= 100; ++i) {
        newest50.push_back(i);
    }
    EXPECT_EQ(row_of(table, 0), newest50);
    table.set_history(" 100\n", out);
    std::vector<double> padded(50, 0.0);
    padded.insert(padded.end(), newest50.begin(), newest50.end());
    EXPECT_EQ(row_of(table, 0), padded);
    EXPECT_TRUE(out.str().empty());
}

// The first sample lands at the newest end of a 200-long row, after 199 zeros.
TEST_F(SeriesTableTest, HistorySetBeforeAnySeriesShapesTheFirst) {
    table.set_history("200", out);
    feed({{"a"}, {7}});
    std::vector<double> expected(199, 0.0);
    expected.push_back(7);
    EXPECT_EQ(row_of(table, 0), expected);
}

TEST_F(SeriesTableTest, TooShortHistoriesAreIgnoredSilently) {
    feed_ticks(3);
    const std::vector<double> before = row_of(table, 0);
    // 1, 0 and -5 are too short, and 100 is the length the table already has; none of them writes
    // a line or touches the row.
    for (const char* text : {"1", "0", "-5", "100"}) {
        table.set_history(text, out);
        EXPECT_EQ(table.historylen(), 100u) << text;
        EXPECT_EQ(row_of(table, 0), before) << text;
    }
    EXPECT_TRUE(out.str().empty());
}

TEST_F(SeriesTableTest, HistoryThatIsNoIntegerIsReported) {
    feed_ticks(3);
    // A fraction, an empty text, a digit separator and a number past 2^64 each give exactly one
    // report line, so five texts make five lines.
    for (const char* text : {"abc", "50.0", "", "1_000", "99999999999999999999"}) {
        table.set_history(text, out);
        EXPECT_EQ(table.historylen(), 100u) << text;
    }
    EXPECT_EQ(lines_of(out).size(), 5u) << out.str();
}

TEST(SeriesTableMemory, HistoryPastTheLimitIsRefusedAndChangesNothing) {
    std::ostringstream out;
    // The limit holds two histories of 1000, which the two series fill. 1001 would pass it, so it
    // is refused with one report line, and the length and rows stay at 1000.
    SeriesTable table(HistoryRing::bytes_for(1000) * 2);
    table.set_history("1000", out);
    table.update({{"a", "b"}, {1, 2}}, out);
    out.str("");
    table.set_history("1001", out);
    EXPECT_EQ(table.historylen(), 1000u);
    EXPECT_EQ(table.row(0).size(), 1000u);
    EXPECT_EQ(lines_of(out).size(), 1u) << out.str();
}

TEST(SeriesTableMemory, EvenWithoutSeriesOneHistoryMustFit) {
    std::ostringstream out;
    // The limit fits one 1000-long history, so 2000 is refused with one line and the length stays
    // at the default 100, though no series exists.
    SeriesTable table(HistoryRing::bytes_for(1000));
    table.set_history("2000", out);
    EXPECT_EQ(table.historylen(), 100u);
    EXPECT_EQ(lines_of(out).size(), 1u);
}

TEST(SeriesTableMemory, HistoryThatCannotBeAllocatedIsRefused) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer ends the process where operator new would throw";
#endif
    std::ostringstream out;
    // With no byte limit in the way, the huge length reaches the allocator. The failure is
    // reported once, and the row keeps its length and its sample 1.
    SeriesTable table(std::numeric_limits<std::size_t>::max());
    table.update({{"a"}, {1}}, out);
    out.str("");
    table.set_history("1000000000000000", out);  // petabytes: no allocator gives that
    EXPECT_EQ(table.historylen(), 100u);
    EXPECT_EQ(table.row(0).size(), 100u);
    EXPECT_EQ(table.row(0).newest(), 1);
    EXPECT_EQ(lines_of(out).size(), 1u) << out.str();
}

TEST(SeriesTableMemory, SeriesPastTheLimitIsNotAddedAndReportedEachTick) {
    std::ostringstream out;
    // There is room for two 100-long histories: a and b fit, c does not. Each update reports c
    // again with the same line, while only a and b get an added line.
    SeriesTable table(HistoryRing::bytes_for(100) * 2);
    for (int tick = 0; tick < 2; ++tick) {
        table.update({{"a", "b", "c"}, {1, 2, 3}}, out);
    }
    EXPECT_EQ(table.labels(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(table.row(1).newest(), 2);
    const std::vector<std::string> lines = lines_of(out);
    ASSERT_EQ(lines.size(), 4u) << out.str();
    EXPECT_EQ(lines[0], "added new series: a");
    EXPECT_EQ(lines[1], "added new series: b");
    EXPECT_NE(lines[2].find("c"), std::string::npos);
    EXPECT_EQ(lines[3], lines[2]);
}

TEST_F(SeriesTableTest, RescaleAppliesValidEntriesAndReportsOthers) {
    feed({{"a", "b"}, {1, 2}});
    out.str("");
    // Entries go to series in order: "2" scales a, and "x" is no number, so b keeps scale 1 and a
    // report names it in quotes.
    table.rescale({"2", "x"}, out);
    EXPECT_EQ(table.scale(0), 2);
    EXPECT_EQ(table.scale(1), 1);
    const std::vector<std::string> lines = lines_of(out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "saved scales: {'a': 2.0}");
    EXPECT_NE(lines[1].find("'x'"), std::string::npos) << lines[1];
}

TEST_F(SeriesTableTest, RescaleSavesUntouchedEntriesTooOneLinePerPanel) {
    feed({{"a", "b"}, {1, 2}});
    out.str("");
    // Each accepted entry writes the saved scales so far, so two entries make two lines. A scale
    // of 1 is saved too, and the spaces around 3 are trimmed.
    table.rescale({"1", " 3 "}, out);
    EXPECT_EQ(lines_of(out), (std::vector<std::string>{"saved scales: {'a': 1.0}",
                                                       "saved scales: {'a': 1.0, 'b': 3.0}"}));
}

TEST_F(SeriesTableTest, RescaleAcceptsZeroAndNegativeButNotInfinityOrNotANumber) {
    feed({{"a", "b", "c", "d"}, {1, 2, 3, 4}});
    out.str("");
    // Four lines: a saved-scales line each for 0 and -1, then a report each for inf and nan, which
    // leave c and d at scale 1.
    table.rescale({"0", "-1", "inf", "nan"}, out);
    EXPECT_EQ(table.scale(0), 0);
    EXPECT_EQ(table.scale(1), -1);
    EXPECT_EQ(table.scale(2), 1);
    EXPECT_EQ(table.scale(3), 1);
    const std::vector<std::string> lines = lines_of(out);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "saved scales: {'a': 0.0, 'b': -1.0}");
}

TEST_F(SeriesTableTest, SeriesThatComesBackGetsItsSavedScale) {
    feed({{"a", "b"}, {1, 2}});
    table.rescale({"2", "1"}, out);
    // a is dropped by the message that leaves it out. When a comes back it is added after b and
    // takes its saved scale 2, not 1.
    feed({{"b"}, {2}});
    EXPECT_EQ(table.labels(), (std::vector<std::string>{"b"}));
    feed({{"b", "a"}, {2, 1}});
    EXPECT_EQ(table.labels(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(table.scale(1), 2);
}

// What a message does to the series, done the slow way: each label looked for by a walk over
// the others.
class ReferenceTable {
  public:
    explicit ReferenceTable(std::size_t historylen) : historylen_(historylen) {}

    void update(const PlotData& data, std::vector<std::string>& lines) {
        std::vector<std::string> labels;
        std::vector<double> values;
        // Keeps only the first value of each label, in message order.
        for (std::size_t i = 0; i < data.labels.size(); ++i) {
            if (std::find(labels.begin(), labels.end(), data.labels[i]) == labels.end()) {
                labels.push_back(data.labels[i]);
                values.push_back(data.values[i]);
            }
        }
        // An empty message changes nothing, not even the rows' samples.
        if (labels.empty()) return;
        // Walking from the back lets erase shift only entries already visited, and makes removal
        // lines come out last series first: with a, b, c and a message of b alone, c is reported
        // before a.
        for (std::size_t i = labels_.size(); i-- > 0;) {
            if (std::find(labels.begin(), labels.end(), labels_[i]) == labels.end()) {
                lines.push_back("removed series: " + labels_[i]);
                labels_.erase(labels_.begin() + static_cast<std::ptrdiff_t>(i));
                rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        // New labels go at the end in the order the message gives them, each with a row of zeros
        // of the fixed length.
        for (const std::string& label : labels) {
            if (std::find(labels_.begin(), labels_.end(), label) == labels_.end()) {
                labels_.push_back(label);
                rows_.emplace_back(historylen_, 0.0);
                lines.push_back("added new series: " + label);
            }
        }
        // Every row drops its oldest sample and takes the message's value. Each label in labels_
        // is in the message by now, so at is a valid index.
        for (std::size_t i = 0; i < labels_.size(); ++i) {
            const auto at = std::find(labels.begin(), labels.end(), labels_[i]) - labels.begin();
            rows_[i].erase(rows_[i].begin());
            rows_[i].push_back(values[static_cast<std::size_t>(at)]);
        }
    }

    const std::vector<std::string>& labels() const { return labels_; }
    const std::vector<double>& row(std::size_t i) const { return rows_[i]; }

  private:
    std::size_t historylen_;
    std::vector<std::string> labels_;
    std::vector<std::vector<double>> rows_;
};

// Label pool size; whether histories are made ahead of updates (all of them or those of one
// step, at random).
class SeriesTableMatching : public ::testing::TestWithParam<std::tuple<int, bool>> {};

// Messages of labels from a pool, in any order, some twice, some left out, some empty: the table
// keeps the series, their histories and their lines as the slow walk does.
TEST_P(SeriesTableMatching, FollowsEveryMessageAsAWalkOverTheLabelsDoes) {
    // The pool size seeds the generator, so each instance replays the same messages.
    const auto [pool, made_ahead] = GetParam();
    std::mt19937 random(static_cast<unsigned>(pool));
    // Labels include the empty one and ones with spaces. The pool is filled up with reg_ names, so
    // a pool of 6 adds only reg_0.
    std::vector<std::string> labels = {"", "a", "b", "a b", "temp sensor"};
    for (int i = 0; static_cast<int>(labels.size()) < pool; ++i) {
        labels.push_back("reg_" + std::to_string(i));
    }
    SeriesTable table;
    std::ostringstream out;
    table.set_history("4", out);
    ReferenceTable reference(4);
    for (int step = 0; step < 120; ++step) {
        PlotData data;
        // Mostly the last message again, as a device sends; now and then another set.
        const int kind = static_cast<int>(random() % 4);
        std::vector<std::string> chosen = kind == 0 ? std::vector<std::string>{} : labels;
        std::shuffle(chosen.begin(), chosen.end(), random);
        // Any subset size from none to all is picked, so kinds 1 and 3 can send nothing too.
        chosen.resize(kind == 0 ? 0 : random() % (chosen.size() + 1));
        if (kind == 1 && !chosen.empty()) chosen.push_back(chosen[random() % chosen.size()]);
        if (kind == 2) chosen = reference.labels();
        for (const std::string& label : chosen) {
            data.labels.push_back(label);
            data.values.push_back(static_cast<double>(random() % 1000) / 8);
        }
        // Half the steps make histories before the update, at random either until make_histories
        // reports done or for a single step. update thus meets fully and partly prepared states.
        if (made_ahead && random() % 2 == 0) {
            const bool all = random() % 2 == 0;
            while (!table.make_histories(data, [] { return true; }) && all) {
            }
        }
        out.str("");
        const TableChange change = table.update(data, out);
        std::vector<std::string> expected_lines;
        const std::size_t before = reference.labels().size();
        reference.update(data, expected_lines);
        // Lines are compared in order, so removals must be reported last series first, as the
        // reference does.
        ASSERT_EQ(lines_of(out), expected_lines) << "step " << step;
        ASSERT_EQ(table.labels(), reference.labels()) << "step " << step;
        for (std::size_t i = 0; i < table.size(); ++i) {
            ASSERT_EQ(row_of(table, i), reference.row(i)) << "step " << step << ", series " << i;
        }
        // sampled holds just when the message had labels. The counts must balance: series before
        // plus added equals series after plus removed.
        EXPECT_EQ(change.sampled, !data.labels.empty());
        EXPECT_EQ(change.removed.size() + reference.labels().size(), before + change.added);
    }
}

// Three pool sizes, each with and without histories made ahead, give six instances.
INSTANTIATE_TEST_SUITE_P(Pools, SeriesTableMatching,
                         ::testing::Combine(::testing::Values(6, 40, 600), ::testing::Bool()));

// Histories made ahead in steps, a few each, go to the series the next update adds; those made
// for a length that has changed since are not taken.
TEST_F(SeriesTableTest, HistoriesMadeAheadInStepsGoToTheNewSeries) {
    PlotData data;
    for (int i = 0; i < 100; ++i) {
        data.labels.push_back("s" + std::to_string(i));
        data.values.push_back(i);
    }
    // make_histories returns false until every history the message needs is made; 100 new labels
    // at 16 a step take 7 calls, the last making 4.
    int steps = 1;
    while (!table.make_histories(data, [] { return true; }))
        ++steps;
    EXPECT_EQ(steps, 7);  // 16 a step
    // The length changes after the histories were made, so they are not used. Each new row is 8
    // long: seven zeros, then the series' value.
    table.set_history("8", out);
    feed(data);
    ASSERT_EQ(table.size(), 100u);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const std::vector<double> expected = {0, 0, 0, 0, 0, 0, 0, static_cast<double>(i)};
        ASSERT_EQ(row_of(table, i), expected) << i;
    }
    // Every label now has a series, so there is nothing to make and the first call reports done.
    EXPECT_TRUE(table.make_histories(data, [] { return true; }));  // nothing new to make
}

}  // namespace
}  // namespace vantrel
