#pragma once

#include <cstddef>
#include <string_view>

#include "model/short_decimal.h"
#include "model/trim_space.h"

namespace vantrel {

// The lines of a record, each with whitespace removed at both ends (trim_space), empty ones
// left out.
class RecordLines {
  public:
    explicit RecordLines(std::string_view record) : rest_(record) {}
    // The next line that is not empty; false after the last one.
    bool next(std::string_view& line) {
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

  private:
    std::string_view rest_;
    bool done_ = false;
};

// The fields of one line of a record, separated by commas, spaces or tabs: a separator is a run
// of spaces and tabs with at most one comma in it, so two commas in a row hold an empty field
// between them, and a comma at the end of the line is dropped ("1,2,3," is three fields).
class LineFields {
  public:
    // `line` has no whitespace at its ends, as RecordLines gives it.
    explicit LineFields(std::string_view line);
    // The next field; false after the last one. (Here, as it runs for every value the plot
    // reads.)
    bool next(std::string_view& field) {
        if (done_) {
            return false;
        }
        std::size_t end = 0;
        while (end < rest_.size() && !is_separator(rest_[end])) {
            ++end;
        }
        field = rest_.substr(0, end);
        move_past(end);
        return true;
    }
    // When a colon comes in the next field, gives what comes before it and moves past it: the
    // rest of the field, or if that is empty the field after it, is now the next field ("a:1",
    // "temp: 21.5"). Otherwise false, and the field is still the next.
    bool next_label(std::string_view& label) {
        if (done_) {
            return false;
        }
        std::size_t colon = 0;
        while (colon < rest_.size() && rest_[colon] != ':' && !is_separator(rest_[colon])) {
            ++colon;
        }
        if (colon == rest_.size() || rest_[colon] != ':') {
            return false;
        }
        label = rest_.substr(0, colon);
        if (colon + 1 == rest_.size() || is_separator(rest_[colon + 1])) {
            move_past(colon + 1);
        } else {
            rest_.remove_prefix(colon + 1);
        }
        return true;
    }
    // When the next field is a number that read_short_decimal reads, reads it and moves past it,
    // in one pass over its bytes; otherwise false, and the field is still the next.
    bool next_short_decimal(double& value) {
        if (done_) {
            return false;
        }
        const char* const last = rest_.data() + rest_.size();
        const char* const end = read_short_decimal(rest_.data(), last, value);
        if (end == nullptr || (end != last && !is_separator(*end))) {
            return false;
        }
        move_past(static_cast<std::size_t>(end - rest_.data()));
        return true;
    }

  private:
    static bool is_blank(char c) { return c == ' ' || c == '\t'; }
    static bool is_separator(char c) { return c == ',' || is_blank(c); }

    // Moves past a field that ends at `end`, and the separator after it.
    void move_past(std::size_t end) {
        done_ = end == rest_.size();
        // Past the separator: blanks, at most one comma, blanks.
        std::size_t next = end;
        while (next < rest_.size() && is_blank(rest_[next])) {
            ++next;
        }
        if (next < rest_.size() && rest_[next] == ',') {
            ++next;
            while (next < rest_.size() && is_blank(rest_[next])) {
                ++next;
            }
        }
        rest_.remove_prefix(next);
    }

    std::string_view rest_;
    bool done_ = false;
};

}  // namespace vantrel
