/*
 * Checks SavedScales, a label-to-value store. A repeated store overwrites the value but keeps the
 * label's first position, and find gives the value or nothing. to_string prints single-quoted
 * labels with backslash escapes and values in shortest round-trip form, with whole numbers getting
 * a trailing .0.
 */
#include "model/saved_scales.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

TEST(SavedScales, KeepsFirstInsertionOrderAndUpdatesInPlace) {
    SavedScales saved;
    EXPECT_EQ(saved.to_string(), "{}");
    saved.store("temp", 2);
    saved.store("x", 0.5);
    // Storing temp again changes its value to 3 but leaves it ahead of x.
    saved.store("temp", 3);
    EXPECT_EQ(saved.to_string(), "{'temp': 3.0, 'x': 0.5}");
    EXPECT_EQ(saved.find("temp"), 3.0);
    EXPECT_FALSE(saved.find("y").has_value());
}

TEST(SavedScales, WritesValuesInTheirShortestExactForm) {
    SavedScales saved;
    saved.store("a", 0.1 + 0.2);
    saved.store("b", -1);
    saved.store("c", 1e-05);
    saved.store("d", 0);
    EXPECT_EQ(saved.to_string(), "{'a': 0.30000000000000004, 'b': -1.0, 'c': 1e-05, 'd': 0.0}");
}

TEST(SavedScales, QuotesLabelsSoEachEntryStaysReadable) {
    SavedScales saved;
    saved.store("it's", 2);
    saved.store("back\\slash", 1);
    saved.store("{a: b}", 1);
    saved.store("", 4);
    // In the raw string the apostrophe shows as \' and the single backslash as \\, while braces
    // and the empty label stay as given.
    EXPECT_EQ(saved.to_string(), R"({'it\'s': 2.0, 'back\\slash': 1.0, '{a: b}': 1.0, '': 4.0})");
}

}  // namespace
}  // namespace vantrel
