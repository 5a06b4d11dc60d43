/*
 * Drives CommandHistory the way a shell's input field does. older and newer are handed what the
 * field currently shows and return the text to show, or nothing to leave the field as it is. The
 * parameterised walks check the order of entries and the return to typed or edited text. The plain
 * tests check add: it ends a walk, refuses empty text and a repeat of the newest entry, and keeps
 * at most default_limit entries.
 */
#include "history/command_history.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace vantrel {
namespace {

// A walk: "U" and "D" are Up and Down, "=text" replaces what the field shows (an edit). Each
// key's result is what the field shows after it; a key with nothing further leaves it as it is.
struct Walk {
    const char* name;
    std::vector<std::string> entries;
    std::string typed;
    std::vector<std::string> keys;
    std::vector<std::string> shown;
    // Prints only the walk's name, so a failing case is named rather than dumped.
    friend void PrintTo(const Walk& walk, std::ostream* out) { *out << walk.name; }
};

class CommandHistoryWalk : public ::testing::TestWithParam<Walk> {};

TEST_P(CommandHistoryWalk, ShowsWhatAShellWould) {
    const Walk& walk = GetParam();
    CommandHistory history(walk.entries);
    std::string field = walk.typed;
    std::vector<std::string> shown;
    for (const auto& key : walk.keys) {
        if (key == "U" || key == "D") {
            // The field's current text goes in with every key, so an edit made to a shown entry
            // reaches the history and can come back on the return.
            const auto text = key == "U" ? history.older(field) : history.newer(field);
            if (text) field = *text;
            // Only Up and Down record a result; an edit sets the field without one.
            shown.push_back(field);
        } else {
            field = key.substr(1);
        }
    }
    EXPECT_EQ(shown, walk.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Walks, CommandHistoryWalk,
    ::testing::Values(Walk{"newest_first_then_stops_at_the_oldest",
                           {"a", "b", "c"},
                           "",
                           {"U", "U", "U", "U"},
                           {"c", "b", "a", "a"}},
                      Walk{"down_comes_back_to_the_typed_text",
                           {"a", "b"},
                           "half typed",
                           {"U", "U", "D", "D", "D"},
                           {"b", "a", "b", "half typed", "half typed"}},
                      Walk{"down_without_a_walk_changes_nothing", {"a"}, "x", {"D"}, {"x"}},
                      Walk{"empty_history_keeps_the_field", {}, "x", {"U", "D"}, {"x", "x"}},
                      Walk{"an_edit_is_shown_again_on_return",
                           {"a", "b"},
                           "",
                           {"U", "=b edited", "U", "D"},
                           {"b", "a", "b edited"}},
                      Walk{"an_edited_typed_text_comes_back_edited",
                           {"a"},
                           "",
                           {"U", "D", "=new", "U", "D"},
                           {"a", "", "a", "new"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandHistory, AddingEndsTheWalkAndDropsItsEdits) {
    CommandHistory history({"a", "b"});
    ASSERT_EQ(history.older(""), "b");
    // older is handed the edited text here; adding ends the walk, so the next walk shows the
    // stored b, not b edited.
    ASSERT_EQ(history.older("b edited"), "a");
    EXPECT_TRUE(history.add("a sent"));
    EXPECT_EQ(history.entries(), (std::vector<std::string>{"a", "b", "a sent"}));
    EXPECT_EQ(history.older(""), "a sent");
    EXPECT_EQ(history.older("a sent"), "b");
}

TEST(CommandHistory, StoresNoEmptyTextAndNoRepeatOfTheNewest) {
    CommandHistory history;
    EXPECT_TRUE(history.add("ATZ"));
    // Only a repeat of the newest entry is refused: ATZ is stored again once another entry lies
    // between.
    EXPECT_FALSE(history.add("ATZ"));
    EXPECT_FALSE(history.add(""));
    EXPECT_TRUE(history.add("AT+CPIN=1234"));
    EXPECT_TRUE(history.add("ATZ"));
    EXPECT_EQ(history.entries(), (std::vector<std::string>{"ATZ", "AT+CPIN=1234", "ATZ"}));
}

TEST(CommandHistory, KeepsTheNewestUpToItsLimit) {
    std::vector<std::string> many;
    for (int k = 0; k < 1005; ++k)
        many.push_back(std::to_string(k));
    CommandHistory loaded(many);
    // 1005 entries loaded leave 5 through 1004, so default_limit works out to 1000 and the oldest
    // five are dropped.
    ASSERT_EQ(loaded.entries().size(), CommandHistory::default_limit);
    EXPECT_EQ(loaded.entries().front(), "5");
    EXPECT_EQ(loaded.entries().back(), "1004");

    EXPECT_TRUE(loaded.add("new"));
    ASSERT_EQ(loaded.entries().size(), CommandHistory::default_limit);
    // One more added drops one more from the front.
    EXPECT_EQ(loaded.entries().front(), "6");
    EXPECT_EQ(loaded.older(""), "new");
}

}  // namespace
}  // namespace vantrel
