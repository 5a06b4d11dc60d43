#include "model/canvas_items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantrel {
namespace {

// Items with gaps where some were removed, looked up from every starting position, before the
// first and past the last: each lookup finds the item that operator[] finds and tells where it
// is stacked, and an id with no item throws as operator[] does.
TEST(CanvasItemsFrom, FindsEachItemFromAnyPosition) {
    for (const int count : {1, 2, 7, 300}) {
        CanvasItems items;
        std::vector<ItemId> ids;
        for (int i = 0; i < count; ++i) {
            ids.push_back(items.add(text_item(std::to_string(i), "#000000", {}, {})));
        }
        std::vector<ItemId> gone;
        for (std::size_t i = 0; i < ids.size(); i += 3) {
            gone.push_back(ids[i]);
        }
        items.remove(gone);
        const auto& stacked = items.stacked();
        std::mt19937 random(static_cast<unsigned>(count));
        for (ItemId id = 0; id <= ids.back() + 1; ++id) {
            const auto it = std::find_if(stacked.begin(), stacked.end(),
                                         [&](const auto& item) { return item.first == id; });
            for (int k = 0; k < 20; ++k) {
                std::size_t from = random() % (stacked.size() + 3);
                if (it == stacked.end()) {
                    EXPECT_THROW(items.at_from(id, from), std::out_of_range) << id;
                    continue;
                }
                CanvasItem& found = items.at_from(id, from);
                EXPECT_EQ(&found, &items[id]);
                EXPECT_EQ(from, static_cast<std::size_t>(it - stacked.begin()));
            }
        }
    }
}

}  // namespace
}  // namespace vantrel
