#pragma once

#include <string_view>

namespace vantrel {

// The lines of a record, each with whitespace removed at both ends (trim_space), empty ones
// left out.
class RecordLines {
  public:
    explicit RecordLines(std::string_view record) : rest_(record) {}
    // The next line that is not empty; false after the last one.
    bool next(std::string_view& line);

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
    // The next field; false after the last one.
    bool next(std::string_view& field);

  private:
    std::string_view rest_;
    bool done_ = false;
};

}  // namespace vantrel
