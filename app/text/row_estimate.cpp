#include "text/row_estimate.h"

#include <algorithm>
#include <cstring>

#include "utf8/utf8.h"

namespace vantrel {

using utf8::is_continuation;

namespace {

// Code points among eight bytes at `at`: the bytes but the continuation bytes (10xxxxxx). A
// resize counts every line, so they are counted a word at a time.
int code_points_in_word(const char* at) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    const std::uint64_t continuations = (word & ~(word << 1) & 0x8080808080808080u) >> 7;
    // One bit at the foot of each byte: a multiplication adds them up in the top byte.
    return 8 - static_cast<int>((continuations * 0x0101010101010101u) >> 56);
}

}  // namespace

std::uint64_t estimated_rows(std::string_view line, std::uint64_t columns) {
    columns = std::max<std::uint64_t>(columns, 1);
    // Most lines fit in a row, and no more bytes than columns is no more code points.
    if (line.size() <= columns) return 1;
    std::uint64_t code_points = 0;
    std::size_t at = 0;
    for (; at + 8 <= line.size(); at += 8)
        code_points += static_cast<std::uint64_t>(code_points_in_word(line.data() + at));
    for (; at < line.size(); ++at)
        code_points += is_continuation(line[at]) ? 0 : 1;
    if (code_points <= columns) return 1;
    return (code_points + columns - 1) / columns;
}

std::size_t byte_of_code_point(std::string_view line, std::size_t index) {
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (is_continuation(line[at])) continue;
        if (index == 0) return at;
        --index;
    }
    return line.size();
}

std::size_t code_points_before(std::string_view line, std::size_t offset) {
    const std::string_view before = line.substr(0, offset);
    return static_cast<std::size_t>(
        std::count_if(before.begin(), before.end(), [](char c) { return !is_continuation(c); }));
}

std::vector<std::size_t> piece_starts(std::string_view line, std::size_t code_points) {
    code_points = std::max<std::size_t>(code_points, 1);
    std::vector<std::size_t> starts{0};
    std::size_t count = 0;
    for (std::size_t at = 0; at < line.size(); ++at) {
        // Whole words while the next start is not among them.
        while (at + 8 <= line.size() && at % 8 == 0) {
            const auto in_word = static_cast<std::size_t>(code_points_in_word(line.data() + at));
            if (count + in_word > code_points) break;
            count += in_word;
            at += 8;
        }
        if (at >= line.size()) break;
        if (is_continuation(line[at])) continue;
        if (count == code_points) {
            starts.push_back(at);
            count = 0;
        }
        ++count;
    }
    return starts;
}

std::uint64_t top_after_correction(std::uint64_t top, std::uint64_t first, std::uint64_t old_rows,
                                   std::uint64_t new_rows) {
    if (first >= top) return top;
    if (first + old_rows <= top) return top - old_rows + new_rows;
    return std::max(first, top + new_rows > old_rows ? top + new_rows - old_rows : 0);
}

}  // namespace vantrel
