#include "model/series_table.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace vantrel {
namespace {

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
    void feed_ticks(int ticks) {
        for (int i = 1; i <= ticks; ++i) {
            feed({{"a"}, {static_cast<double>(i)}});
        }
        out.str("");
    }

    SeriesTable table;
    std::ostringstream out;
};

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
    for (const char* text : {"1", "0", "-5", "100"}) {
        table.set_history(text, out);
        EXPECT_EQ(table.historylen(), 100u) << text;
        EXPECT_EQ(row_of(table, 0), before) << text;
    }
    EXPECT_TRUE(out.str().empty());
}

TEST_F(SeriesTableTest, HistoryThatIsNoIntegerIsReported) {
    feed_ticks(3);
    for (const char* text : {"abc", "50.0", "", "1_000", "99999999999999999999"}) {
        table.set_history(text, out);
        EXPECT_EQ(table.historylen(), 100u) << text;
    }
    EXPECT_EQ(lines_of(out).size(), 5u) << out.str();
}

TEST(SeriesTableMemory, HistoryPastTheLimitIsRefusedAndChangesNothing) {
    std::ostringstream out;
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
    table.rescale({"1", " 3 "}, out);
    EXPECT_EQ(lines_of(out), (std::vector<std::string>{"saved scales: {'a': 1.0}",
                                                       "saved scales: {'a': 1.0, 'b': 3.0}"}));
}

TEST_F(SeriesTableTest, RescaleAcceptsZeroAndNegativeButNotInfinityOrNotANumber) {
    feed({{"a", "b", "c", "d"}, {1, 2, 3, 4}});
    out.str("");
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
    feed({{"b"}, {2}});
    EXPECT_EQ(table.labels(), (std::vector<std::string>{"b"}));
    feed({{"b", "a"}, {2, 1}});
    EXPECT_EQ(table.labels(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(table.scale(1), 2);
}

}  // namespace
}  // namespace vantrel
