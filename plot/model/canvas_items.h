#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vantrel {

// A canvas position in pixels, x to the right and y downward.
struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// What a plot area shows, as items stacked in the order they were made (later ones on top).
// Plain data: the widget paints it, tests read it.
struct CanvasItem {
    enum class Kind { line, curve, text };
    enum class Anchor { west, east };  // which side of a text sits at its point

    Kind kind = Kind::line;
    std::string colour;         // "#rrggbb"
    std::vector<Point> points;  // line: its two ends; curve: its points; text: its anchor
    std::string text;
    Anchor anchor = Anchor::west;
};

CanvasItem line_item(std::string colour, Point from, Point to);
// A curve or a series' name tag has no place until it is first drawn: unplaced items are not
// shown.
CanvasItem curve_item();
CanvasItem name_tag_item(std::string label);
CanvasItem text_item(std::string text, std::string colour, Point at, CanvasItem::Anchor anchor);

using ItemId = std::uint64_t;

class CanvasItems {
  public:
    // Puts `item` on top of all others.
    ItemId add(CanvasItem item);
    void remove(ItemId id);
    // Removes all of `ids` in one pass over the items.
    void remove(std::vector<ItemId> ids);
    CanvasItem& operator[](ItemId id);
    const CanvasItem& operator[](ItemId id) const;
    // Item `id`, looked for from stacking position `from` on, which becomes its position: a walk
    // over thousands of items in id order finds each one next to the last.
    CanvasItem& at_from(ItemId id, std::size_t& from);
    // Room for `count` items in all, so that adding them moves none.
    void reserve(std::size_t count) { items_.reserve(count); }
    bool contains(ItemId id) const;

    // Bottom to top.
    const std::vector<std::pair<ItemId, CanvasItem>>& stacked() const { return items_; }

  private:
    std::vector<std::pair<ItemId, CanvasItem>>::iterator find(ItemId id);
    std::vector<std::pair<ItemId, CanvasItem>>::const_iterator find(ItemId id) const;

    ItemId next_id_ = 1;
    // Ids grow with every item made, so stacking order is id order.
    std::vector<std::pair<ItemId, CanvasItem>> items_;
};

}  // namespace vantrel
