/*
 * Builds plain CanvasItem values and keeps them in CanvasItems, a vector of (id, item) pairs. add
 * takes ids from a counter and appends, so the vector stays sorted by id and stacking order is id
 * order. find, at_from and the batch remove all rely on that order for binary search. Lookup by an
 * unknown id throws std::out_of_range; removing an unknown id does nothing.
 */
#include "model/canvas_items.h"

#include <algorithm>
#include <stdexcept>

namespace vantrel {

CanvasItem line_item(std::string colour, Point from, Point to) {
    CanvasItem item;
    item.kind = CanvasItem::Kind::line;
    item.colour = std::move(colour);
    item.points = {from, to};
    return item;
}

// No points and no colour: the caller places and colours it when it is first drawn.
CanvasItem curve_item() {
    CanvasItem item;
    item.kind = CanvasItem::Kind::curve;
    return item;
}

CanvasItem name_tag_item(std::string label) {
    CanvasItem item;
    item.kind = CanvasItem::Kind::text;
    item.text = std::move(label);
    item.anchor = CanvasItem::Anchor::east;
    return item;
}

CanvasItem text_item(std::string text, std::string colour, Point at, CanvasItem::Anchor anchor) {
    CanvasItem item;
    item.kind = CanvasItem::Kind::text;
    item.text = std::move(text);
    item.colour = std::move(colour);
    item.points = {at};
    item.anchor = anchor;
    return item;
}

ItemId CanvasItems::add(CanvasItem item) {
    // Post-increment, so the first id is 1; ids are never reused, so a removed id stays unknown.
    const ItemId id = next_id_++;
    items_.emplace_back(id, std::move(item));
    return id;
}

// Erasing shifts later items down but keeps their order, so the vector stays sorted.
void CanvasItems::remove(ItemId id) {
    const auto it = find(id);
    if (it != items_.end()) {
        items_.erase(it);
    }
}

void CanvasItems::remove(std::vector<ItemId> ids) {
    // Sorting a copy lets each item be tested by binary search in a single erase_if pass.
    // Duplicate or unknown ids do no harm.
    std::sort(ids.begin(), ids.end());
    std::erase_if(items_, [&](const auto& item) {
        return std::binary_search(ids.begin(), ids.end(), item.first);
    });
}

CanvasItem& CanvasItems::operator[](ItemId id) {
    const auto it = find(id);
    if (it == items_.end()) {
        // Throws rather than inserting, so a stale id never makes an empty item.
        throw std::out_of_range("no canvas item " + std::to_string(id));
    }
    return it->second;
}

const CanvasItem& CanvasItems::operator[](ItemId id) const {
    const auto it = find(id);
    if (it == items_.end()) {
        throw std::out_of_range("no canvas item " + std::to_string(id));
    }
    return it->second;
}

CanvasItem& CanvasItems::at_from(ItemId id, std::size_t& from) {
    // Galloping ahead of `from`, so that the next item costs a step and a far one a few.
    std::size_t low = from;
    // Starts at `from` only if that position holds an id no larger than the one sought; otherwise
    // it restarts at 0.
    if (low >= items_.size() || items_[low].first > id) {
        low = 0;
    }
    std::size_t high = low;
    // High jumps 1, 2, 4, … ahead while low trails it. Example: from = 10 with the id at position
    // 15 gives high at 11, 13 and then 17, low at 13, and a binary search over [13, 17).
    for (std::size_t step = 1; high < items_.size() && items_[high].first < id; step *= 2) {
        low = high;
        high = std::min(items_.size(), high + step);
    }
    const auto it = std::lower_bound(items_.begin() + static_cast<std::ptrdiff_t>(low),
                                     items_.begin() + static_cast<std::ptrdiff_t>(high), id,
                                     [](const auto& item, ItemId key) { return item.first < key; });
    // Also catches a lower_bound that lands inside the range on a larger id.
    if (it == items_.end() || it->first != id) {
        throw std::out_of_range("no canvas item " + std::to_string(id));
    }
    // The found position becomes the start of the next call.
    from = static_cast<std::size_t>(it - items_.begin());
    return it->second;
}

bool CanvasItems::contains(ItemId id) const {
    return find(id) != items_.end();
}

std::vector<std::pair<ItemId, CanvasItem>>::iterator CanvasItems::find(ItemId id) {
    const auto it = std::lower_bound(items_.begin(), items_.end(), id,
                                     [](const auto& item, ItemId key) { return item.first < key; });
    // Returns end() both when every id is smaller and when the first id that is not smaller
    // differs.
    return it != items_.end() && it->first == id ? it : items_.end();
}

std::vector<std::pair<ItemId, CanvasItem>>::const_iterator CanvasItems::find(ItemId id) const {
    const auto it = std::lower_bound(items_.begin(), items_.end(), id,
                                     [](const auto& item, ItemId key) { return item.first < key; });
    return it != items_.end() && it->first == id ? it : items_.end();
}

}  // namespace vantrel
