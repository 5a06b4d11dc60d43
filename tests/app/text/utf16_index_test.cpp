#include "text/utf16_index.h"

#include <gtest/gtest.h>

#include <QString>

#include <string>
#include <vector>

namespace {

// Where each character starts, in bytes, and how many UTF-16 units Qt counts before it.
std::vector<std::size_t> boundaries(const std::string& text, std::vector<std::size_t>& units) {
    std::vector<std::size_t> bytes;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
        bytes.push_back(at);
        units.push_back(static_cast<std::size_t>(
            QString::fromUtf8(text.data(), static_cast<qsizetype>(at)).size()));
    }
    bytes.push_back(text.size());
    units.push_back(static_cast<std::size_t>(QString::fromStdString(text).size()));
    return bytes;
}

// Characters of one to four bytes, appended in pieces of every size, so that the index's steps
// fall inside characters of each length.
TEST(Utf16Index, MatchesACountFromTheStartAtEveryBoundary) {
    const std::vector<std::string> characters{"a", "\xc2\xb0", "\xe2\x82\xac", "\xf0\x9f\x98\x80",
                                              "\n"};
    std::string text;
    vantrel::Utf16Index index;
    for (int i = 0; text.size() < 20000; ++i) {
        for (int k = 0; k <= i % 9; ++k)
            text += characters[static_cast<std::size_t>((i * 7 + k) % 5)];
        index.update(text);
    }
    std::vector<std::size_t> units;
    const std::vector<std::size_t> bytes = boundaries(text, units);
    ASSERT_EQ(index.units(), units.back());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        ASSERT_EQ(index.units_at(text, bytes[i]), units[i]) << "at byte " << bytes[i];
        ASSERT_EQ(index.byte_at(text, units[i]), bytes[i]) << "at unit " << units[i];
    }
    // Inside a surrogate pair: the character's start. Past the end: the end.
    const std::size_t emoji = text.find("\xf0\x9f\x98\x80");
    EXPECT_EQ(index.byte_at(text, index.units_at(text, emoji) + 1), emoji);
    EXPECT_EQ(index.byte_at(text, units.back() + 5), text.size());
}

}  // namespace
