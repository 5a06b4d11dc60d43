#pragma once

#include <cstddef>
#include <string_view>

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
        return true;
    }

  private:
    static bool is_blank(char c) { return c == ' ' || c == '\t'; }
    static bool is_separator(char c) { return c == ',' || is_blank(c); }

    std::string_view rest_;
    bool done_ = false;
};

}  // namespace vantrel
