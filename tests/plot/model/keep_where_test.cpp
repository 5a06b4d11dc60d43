/*
 * Checks keep_where, which filters several parallel vectors at once by one vector of keep flags.
 * The result must match picking the kept elements into fresh vectors one by one.
 */
#include "keep_where.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vantrel {
namespace {

struct Case {
    const char* name;
    std::vector<bool> keep;
};

class KeepWhereTest : public ::testing::TestWithParam<Case> {};

// Side by side vectors keep the same elements, in order, as picking the kept ones one by one
// into new vectors would; a type that can only be moved goes along.
TEST_P(KeepWhereTest, KeepsTheSameElementsOfEveryVectorInOrder) {
    const std::vector<bool>& keep = GetParam().keep;
    std::vector<std::string> labels;
    std::vector<double> scales;
    std::vector<std::unique_ptr<int>> rows;
    std::vector<std::string> expected_labels;
    std::vector<double> expected_scales;
    std::vector<int> expected_rows;
    for (std::size_t i = 0; i < keep.size(); ++i) {
        labels.push_back("series " + std::to_string(i) + std::string(20, 'x'));
        scales.push_back(0.5 * static_cast<double>(i));
        // unique_ptr rows can only be moved. A null left behind after the call would mean an
        // element was lost or moved out twice.
        rows.push_back(std::make_unique<int>(static_cast<int>(i)));
        if (keep[i]) {
            expected_labels.push_back(labels.back());
            expected_scales.push_back(scales.back());
            expected_rows.push_back(static_cast<int>(i));
        }
    }
    // All three vectors must be as long as keep, and all are filtered in place in the same call.
    keep_where(keep, labels, scales, rows);
    EXPECT_EQ(labels, expected_labels);
    EXPECT_EQ(scales, expected_scales);
    ASSERT_EQ(rows.size(), expected_rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ASSERT_NE(rows[i], nullptr);
        EXPECT_EQ(*rows[i], expected_rows[i]);
    }
}

// The cases cover empty input, keeping all or none, dropping either end, alternating flags and a
// lone survivor at the end.
INSTANTIATE_TEST_SUITE_P(
    Keeps, KeepWhereTest,
    ::testing::Values(Case{"nothing_to_keep_from", {}}, Case{"all", {true, true, true}},
                      Case{"none", {false, false, false}}, Case{"first_gone", {false, true, true}},
                      Case{"last_gone", {true, true, false}},
                      Case{"every_other", {true, false, true, false, true, false, true}},
                      Case{"only_the_last", {false, false, false, true}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantrel
