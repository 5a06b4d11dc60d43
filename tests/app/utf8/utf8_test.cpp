#include "utf8/utf8.h"

#include <gtest/gtest.h>

#include <QString>
#include <cstddef>
#include <string>

namespace {

// Characters of one to four bytes, and a line end.
const std::string text =
    "a\xc2\xb0\xe2\x82\xac\xf0\x9f\x98\x80z\n\xd0\x96"
    "b";

// What Qt counts in the first `bytes` bytes.
std::size_t qt_units(std::size_t bytes) {
    return static_cast<std::size_t>(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(bytes)).size());
}

}  // namespace

TEST(Utf8, StepsAsQtCountsAtEveryByte) {
    for (std::size_t at = 0; at <= text.size(); ++at) {
        const std::size_t boundary = vantrel::utf8::boundary_before(text, at);
        // The boundary starts a character: the bytes from there to `at` are its own.
        EXPECT_LE(boundary, at);
        EXPECT_TRUE(boundary == text.size() || !vantrel::utf8::is_continuation(text[boundary]));
        EXPECT_EQ(vantrel::utf8::utf16_length(std::string_view(text).substr(0, boundary)),
                  qt_units(boundary))
            << "byte " << at;
        EXPECT_EQ(vantrel::utf8::offset_of_utf16(text, qt_units(boundary)), boundary)
            << "byte " << at;
    }
    // Within a surrogate pair the character counts whole; past the end is the end.
    const std::size_t emoji = text.find("\xf0");
    EXPECT_EQ(vantrel::utf8::offset_of_utf16(text, qt_units(emoji) + 1), emoji + 4);
    EXPECT_EQ(vantrel::utf8::offset_of_utf16(text, 1000), text.size());
}

TEST(Utf8, ValidSequencesAreThoseQtDecodes) {
    // Every lead byte with every second byte, completed by continuation bytes: valid where Qt
    // decodes it without a replacement character.
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        for (int second = 0x80; second <= 0xBF; ++second) {
            const int length = vantrel::utf8::sequence_length(static_cast<std::uint8_t>(lead));
            if (length == 0) continue;
            std::string sequence{static_cast<char>(lead), static_cast<char>(second)};
            sequence.append(static_cast<std::size_t>(length - 2), '\x80');
            const bool valid = vantrel::utf8::valid_continuation(static_cast<std::uint8_t>(lead), 1,
                                                                 static_cast<std::uint8_t>(second));
            const QString decoded =
                QString::fromUtf8(sequence.data(), static_cast<qsizetype>(sequence.size()));
            EXPECT_EQ(valid, !decoded.contains(QChar::ReplacementCharacter))
                << std::hex << lead << " " << second;
        }
    }
}
