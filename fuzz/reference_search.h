#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace vantrel {

// A slow search written from its rules: the text and the needle cut into characters (a sequence
// that the definition of UTF-8 makes one code point, else a single byte), and every place where
// the needle's characters follow one another in the text, compared one by one, their case folded
// unless it is kept. Each match as its first byte and the byte past its end.
std::vector<std::pair<std::size_t, std::size_t>> reference_matches(std::string_view text,
                                                                   std::string_view needle,
                                                                   bool case_sensitive);

// How many characters `text` holds, read as above.
std::size_t reference_characters(std::string_view text);

}  // namespace vantrel
