#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// Where a match lies, as byte offsets into the text searched.
struct TextMatch {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool operator==(const TextMatch&) const = default;
};

// A code point's simple case folding, for Latin (ASCII, Latin-1, Latin Extended-A, -B and
// Additional), Greek and Cyrillic; any other code point stands for itself.
char32_t fold_case(char32_t code);

// Finds a needle in UTF-8 text, its case ignored unless asked for. A match starts and ends at
// character boundaries; bytes that are no valid UTF-8 are characters of their own, matched only by
// themselves. An empty needle matches nothing.
class TextSearch {
  public:
    TextSearch(std::string_view needle, bool case_sensitive);

    bool empty() const { return needle_.empty(); }
    const std::string& needle() const { return needle_; }
    bool case_sensitive() const { return case_sensitive_; }
    // The most bytes a match can span: a folded character may take more bytes than the needle's.
    std::size_t longest_match() const;

    // The first match that starts at or after `from` and before `limit`; it may end past `limit`.
    std::optional<TextMatch> find_next(std::string_view text, std::size_t from,
                                       std::size_t limit = std::string_view::npos) const;
    // The last match that starts before `before` and at or after `floor`.
    std::optional<TextMatch> find_previous(std::string_view text, std::size_t before,
                                           std::size_t floor = 0) const;

  private:
    std::optional<TextMatch> exact_next(std::string_view text, std::size_t from,
                                        std::size_t limit) const;
    std::optional<TextMatch> exact_previous(std::string_view text, std::size_t before,
                                            std::size_t floor) const;
    // Where a folded match that starts at `at` ends, if one does.
    std::optional<std::size_t> folded_end(std::string_view text, std::size_t at) const;

    std::string needle_;
    bool case_sensitive_;
    // The needle's characters, folded.
    std::vector<char32_t> folded_;
    // The bytes a folded match can start with.
    std::array<bool, 256> first_bytes_{};
};

}  // namespace vantrel
