#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "text/case_folding.h"

namespace vantrel {

class NeedleMatcher;

// Where a match lies, as byte offsets into the text searched.
struct TextMatch {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool operator==(const TextMatch&) const = default;
};

// Finds a needle in UTF-8 text, its case ignored unless asked for. A match starts and ends at
// character boundaries; bytes that are no valid UTF-8 are characters of their own, matched only by
// themselves. An empty needle matches nothing. The time a search takes grows with the text it
// reads, not with the needle's length times it.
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
    friend class TextScan;

    std::string needle_;
    bool case_sensitive_;
    // How many characters the needle holds.
    std::size_t characters_ = 0;
    // The needle's bytes, their case folded unless it is kept, and the same backwards; shared by
    // the copies a search hands around.
    std::shared_ptr<const NeedleMatcher> forward_;
    std::shared_ptr<const NeedleMatcher> backward_;
};

}  // namespace vantrel
