// Any needle in any bytes, searched as Find does it: from match to match both ways, and from a
// place with wrapping, in steps of a few bytes' work.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_check.h"
#include "reference_search.h"
#include "text/text_search.h"
#include "text/wrapped_search.h"

namespace vantrel {
namespace {

using Matches = std::vector<std::pair<std::size_t, std::size_t>>;

// A step does its budget's work and a little more, and the whole search reads the text and
// twice the longest match a few times, whatever the needle.
constexpr std::size_t step_slack = 64;

std::optional<TextMatch> wrapped_answer(const Matches& matches, WrappedSearch::Direction direction,
                                        std::size_t from) {
    if (matches.empty()) return std::nullopt;
    std::optional<std::pair<std::size_t, std::size_t>> found;
    if (direction == WrappedSearch::Direction::forward) {
        for (const auto& match : matches) {
            if (match.first >= from) {
                found = match;
                break;
            }
        }
        if (!found) found = matches.front();
    } else {
        for (const auto& match : matches)
            if (match.first < from) found = match;
        if (!found) found = matches.back();
    }
    return TextMatch{found->first, found->second};
}

void check(const std::string& text, const std::string& needle, bool case_sensitive,
           WrappedSearch::Direction direction, std::size_t from, std::size_t budget) {
    const TextSearch search(needle, case_sensitive);
    WrappedSearch wrapped(search, direction, from, text.size());
    for (bool over = false; !over;) {
        const std::size_t before = wrapped.work_done();
        over = wrapped.step(text, budget);
        require(wrapped.work_done() - before <= budget + step_slack,
                "a step does about the work it is given");
    }
    require(wrapped.work_done() <= 4 * text.size() + 32 * needle.size() + step_slack,
            "a search's work grows with the text and the needle, not their product");

    // The slow reading costs the text's characters times the needle's.
    if (text.size() * reference_characters(needle) > 2'000'000) return;
    const Matches expected = reference_matches(text, needle, case_sensitive);
    Matches forward;
    for (auto match = search.find_next(text, 0); match;
         match = search.find_next(text, match->begin + 1))
        forward.emplace_back(match->begin, match->end);
    require(forward == expected, "going forward finds every match");
    Matches backward;
    for (auto match = search.find_previous(text, text.size()); match;
         match = search.find_previous(text, match->begin))
        backward.emplace(backward.begin(), match->begin, match->end);
    require(backward == expected, "going backward finds every match");
    require(wrapped.match() == wrapped_answer(expected, direction, from),
            "a wrapped search in steps finds the next or the previous match");
}

}  // namespace
}  // namespace vantrel

// Options from the back of the input; the needle from its front, ended by a backslash and any
// other byte (a doubled backslash stands for one); the text is the rest.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const bool case_sensitive = input.ConsumeBool();
    const auto direction = input.ConsumeBool() ? vantrel::WrappedSearch::Direction::backward
                                               : vantrel::WrappedSearch::Direction::forward;
    const auto budget = input.ConsumeIntegralInRange<std::size_t>(1, 512);
    const auto from = input.ConsumeIntegral<std::uint16_t>();
    const std::string needle = input.ConsumeRandomLengthString();
    const std::string text = input.ConsumeRemainingBytesAsString();
    vantrel::check(text, needle, case_sensitive, direction, from % (text.size() + 1), budget);
    return 0;
}
