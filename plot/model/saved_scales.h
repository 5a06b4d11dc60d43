#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantrel {

// Scale factors entered by the user, by series label, in the order labels were first stored.
class SavedScales {
  public:
    // A new label goes at the end; a known one keeps its place and takes the new value.
    void store(std::string_view label, double scale);
    std::optional<double> find(std::string_view label) const;

    // "{'temp': 2.0, 'x': 0.5}": labels in single quotes (a backslash or single quote inside one
    // is escaped with a backslash), values in their shortest exact form.
    std::string to_string() const;

  private:
    std::vector<std::pair<std::string, double>> entries_;
};

}  // namespace vantrel
