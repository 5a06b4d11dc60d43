#pragma once

#include <QWidget>

#include "model/range_choice.h"

class QLabel;
class QLineEdit;

namespace vantrel {

// The bar under the canvas for the value range: which range is shown ("Range: zoomed",
// "Range: fixed"), the "Fixed range" entries (min and max) and the "Auto range" button. Hidden
// while the range follows the data, unless opened; so an untouched plot looks as it always has.
class RangeBar : public QWidget {
    Q_OBJECT
  public:
    explicit RangeBar(QWidget* parent);

    // Shown until dismissed, the entries filled with `shown` and the first one focused.
    void open(RangeChoice::Mode mode, const ValueRange& shown);
    // Hidden again once the range follows the data.
    void dismiss();
    // Brings the bar in line with the range: shown while the user's range is (or while open),
    // its entries following a zoomed range as it moves.
    void show_state(RangeChoice::Mode mode, const ValueRange& shown);

    QString min_text() const;
    QString max_text() const;

  signals:
    // "Fixed range", or Return in an entry.
    void fix_requested();
    void auto_requested();

  private:
    void fill(const ValueRange& shown);

    QLabel* state_;
    QLineEdit* min_;
    QLineEdit* max_;
    bool opened_ = false;
};

}  // namespace vantrel
