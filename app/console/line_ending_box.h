#pragma once

#include <QComboBox>
#include <optional>
#include <string>

#include "sending/line_ending.h"

namespace vantrel {

// The choice of what Return adds to the text it sends: None, LF, CR or CR+LF, None at start.
class LineEndingBox : public QComboBox {
    Q_OBJECT
  public:
    explicit LineEndingBox(QWidget* parent = nullptr);

    LineEnding chosen() const;
    void choose(LineEnding ending);

    // Chooses the line ending kept in the file at `path` and keeps each later choice there. A
    // file that cannot be read or written is reported in one line on standard output and left
    // alone from then on; the choice still holds until the window closes.
    void keep_in(const std::string& path);

  private:
    void keep(LineEnding ending);

    std::optional<std::string> file_;
};

}  // namespace vantrel
