#pragma once

#include <QLineEdit>
#include <QString>

namespace vantrel {

// A single-line entry wide enough for five characters, as the plot's side panel has them.
QLineEdit* make_narrow_entry(const QString& text, QWidget* parent);

}  // namespace vantrel
