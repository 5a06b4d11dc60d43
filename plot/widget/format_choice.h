#pragma once

#include <QWidget>

#include "model/plot_format.h"

class QComboBox;

namespace vantrel {

// The "Format:" choice of how the plot reads each record: "label: value lines" (the default),
// "label:value pairs" or "Numbers in columns".
class FormatChoice : public QWidget {
    Q_OBJECT
  public:
    explicit FormatChoice(QWidget* parent);

    PlotFormat format() const;
    // Shows `format` as chosen, as the user would choose it.
    void set_format(PlotFormat format);

  signals:
    void chosen(PlotFormat format);

  private:
    QComboBox* box_;
};

}  // namespace vantrel
