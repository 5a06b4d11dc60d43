// Arbitrary bytes as a hex text to send, checked against a slow reading by regular expressions.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "reference_hex.h"
#include "sending/hex_bytes.h"

namespace vantrel {
namespace {

// Space, tab and comma are the only separators; the checks below use them to find where a group
// may begin and end.
bool is_separator(char c) {
    return c == ' ' || c == '\t' || c == ',';
}

// `slow`: whether the reference checks the groups too.
void check_error(std::string_view text, const HexError& error, bool slow) {
    // The start is checked against the size first, so the remaining length after it cannot
    // underflow, and the group is compared with that remainder rather than summed, so no sum can
    // wrap.
    require(error.group_begin < text.size() && error.group_size > 0 &&
                error.group_size <= text.size() - error.group_begin,
            "the group lies in the text");
    const std::string_view group = text.substr(error.group_begin, error.group_size);
    // The group must be a whole run: it must not start or end on a separator, and a separator or
    // the text's edge must bound it on each side. For example, in "0a zz,1" the group "zz" starts
    // at 3 and spans 2.
    require(!is_separator(group.front()) && !is_separator(group.back()) &&
                (error.group_begin == 0 || is_separator(text[error.group_begin - 1])) &&
                (error.group_begin + error.group_size == text.size() ||
                 is_separator(text[error.group_begin + error.group_size])),
            "the group is a whole run between separators");
    if (slow) {
        require(!reference_hex_group(group), "the group named is malformed");
        require(reference_hex_bytes(text.substr(0, error.group_begin)).has_value(),
                "every group before it is well formed");
    }
    // The fault's span must lie inside its group, which also keeps text[error.at] in range.
    require(error.at >= error.group_begin && error.size > 0 &&
                error.at + error.size <= error.group_begin + error.group_size,
            "the fault lies in its group");
    const char c = text[error.at];
    // Hex digits in either case; a not_a_digit fault must point at a character outside them.
    const bool digit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (error.kind == HexError::Kind::not_a_digit) require(!digit, "a fault that is no digit");
}

}  // namespace
}  // namespace vantrel

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The regular expressions recurse per character: the reference reads short texts only.
    const bool slow = size <= 512;
    // An error must come with no bytes and a well-placed group.
    const vantrel::HexBytes read = vantrel::read_hex_bytes(text);
    if (read.error) {
        vantrel::require(read.bytes.empty(), "no bytes with an error");
        vantrel::check_error(text, *read.error, slow);
    }
    if (!slow) return 0;
    const auto expected = vantrel::reference_hex_bytes(text);
    // Acceptance and refusal must match the reference, and where both read, so must the bytes.
    vantrel::require(expected.has_value() == !read.error.has_value(),
                     "refused where the reference refuses");
    if (expected) vantrel::require(*expected == read.bytes, "the bytes the reference reads");
    return 0;
}
