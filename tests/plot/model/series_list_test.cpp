/*
 * Checks SeriesList::remove_if over a table of label lists. Each case adds one series per label,
 * carrying its index as its only history sample and 0.5 plus its index as its scale, then removes
 * a set of labels. Kept series must stay in order with their own parts, and removed ones must come
 * back in order. Adding the removed labels again must give ids not handed out before.
 */
#include "model/series_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vantrel {
namespace {

// One case: the labels added in order, and which of them the predicate removes; name also names
// the test instance.
struct Case {
    const char* name;
    std::vector<std::string> added;
    std::set<std::string> removed;
};

class SeriesListTest : public ::testing::TestWithParam<Case> {};

// Taking series out keeps the others in order with their own ids, histories and scales, and
// gives the ones taken out in order; series added after get ids no series had before.
TEST_P(SeriesListTest, RemovalKeepsEachSeriesWholeAndIdsStayOwn) {
    const Case& c = GetParam();
    SeriesList list;
    std::vector<std::pair<std::string, SeriesId>> kept, gone;
    for (std::size_t i = 0; i < c.added.size(); ++i) {
        HistoryRing history(3);
        history.push(static_cast<double>(i));
        // Each id is read as soon as its series is added, and sorted into the kept or gone list by
        // label.
        const Series& series =
            list.add(c.added[i], std::move(history), 0.5 + static_cast<double>(i));
        (c.removed.contains(c.added[i]) ? gone : kept).emplace_back(c.added[i], series.id);
    }
    const std::vector<Series> removed =
        list.remove_if([&](const Series& series) { return c.removed.contains(series.label); });

    ASSERT_EQ(list.size(), kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(list[i].label, kept[i].first);
        EXPECT_EQ(list[i].id, kept[i].second);
        // Each series' parts moved together: the sample and scale it was made with.
        const auto made = static_cast<double>(
            std::find(c.added.begin(), c.added.end(), kept[i].first) - c.added.begin());
        EXPECT_EQ(list[i].history.newest(), made);
        EXPECT_EQ(list[i].scale, 0.5 + made);
    }
    ASSERT_EQ(removed.size(), gone.size());
    for (std::size_t i = 0; i < gone.size(); ++i) {
        EXPECT_EQ(removed[i].label, gone[i].first);
        EXPECT_EQ(removed[i].id, gone[i].second);
    }

    // Collects every id handed out so far, kept and removed alike.
    std::set<SeriesId> ever;
    for (const auto& [label, id] : kept)
        ever.insert(id);
    for (const auto& [label, id] : gone)
        ever.insert(id);
    for (const auto& [label, id] : gone) {
        const Series& back = list.add(label, HistoryRing(3), 1);
        // insert reports false when the id is already in the set of every id given before.
        EXPECT_TRUE(ever.insert(back.id).second) << label << " came back with an id seen before";
    }
}

// The last argument names each instance by its case's name.
INSTANTIATE_TEST_SUITE_P(
    Lists, SeriesListTest,
    ::testing::Values(Case{"empty", {}, {}}, Case{"none_gone", {"a", "b", "c"}, {}},
                      Case{"all_gone", {"a", "b", "c"}, {"a", "b", "c"}},
                      Case{"first_gone", {"a", "b", "c"}, {"a"}},
                      Case{"last_gone", {"a", "b", "c"}, {"c"}},
                      Case{"every_other_gone", {"a", "b", "c", "d", "e", "f"}, {"b", "d", "f"}},
                      Case{"long_labels",
                           {std::string(40, 'x'), std::string(41, 'y'), "z"},
                           {std::string(40, 'x')}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantrel
