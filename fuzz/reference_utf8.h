#pragma once

#include <string>
#include <string_view>

namespace vantrel {

// A slow decoder written from the definition of UTF-8 rather than from byte tables: what a
// stream of bytes holds as valid text, with every invalid part dropped.
struct ReferenceDecoding {
    std::string text;        // every complete, valid character, in order
    std::string unfinished;  // a valid beginning of a character cut off by the end of the bytes
};

// Drops each maximal invalid part: the longest run that begins some valid character but cannot
// be finished by the byte after it, or a single byte that begins none.
ReferenceDecoding reference_decode(std::string_view bytes);

bool is_valid_utf8(std::string_view bytes);

// Code points of valid UTF-8 text, and back.
std::u32string code_points(std::string_view valid_utf8);
std::string to_utf8(std::u32string_view text);

}  // namespace vantrel
