#include "model/record_fields.h"

#include <cstddef>

#include "model/trim_space.h"

namespace vantrel {
namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

bool is_separator(char c) {
    return c == ',' || is_blank(c);
}

std::string_view without_leading_blanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && is_blank(text[i])) {
        ++i;
    }
    return text.substr(i);
}

}  // namespace

bool RecordLines::next(std::string_view& line) {
    while (!done_) {
        const std::size_t newline = rest_.find('\n');
        done_ = newline == std::string_view::npos;
        line = trim_space(rest_.substr(0, newline));
        if (!done_) {
            rest_.remove_prefix(newline + 1);
        }
        if (!line.empty()) {
            return true;
        }
    }
    return false;
}

LineFields::LineFields(std::string_view line) : rest_(line) {
    std::size_t end = rest_.size();
    if (end > 0 && rest_[end - 1] == ',') {
        --end;
        while (end > 0 && is_blank(rest_[end - 1])) {
            --end;
        }
    }
    rest_ = rest_.substr(0, end);
    done_ = rest_.empty();
}

bool LineFields::next(std::string_view& field) {
    if (done_) {
        return false;
    }
    std::size_t end = 0;
    while (end < rest_.size() && !is_separator(rest_[end])) {
        ++end;
    }
    field = rest_.substr(0, end);
    done_ = end == rest_.size();
    // Past the separator: blanks, at most one comma, blanks.
    rest_ = without_leading_blanks(rest_.substr(end));
    if (rest_.starts_with(',')) {
        rest_ = without_leading_blanks(rest_.substr(1));
    }
    return true;
}

}  // namespace vantrel
