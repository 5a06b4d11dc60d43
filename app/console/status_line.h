#pragma once

#include <QLabel>

namespace vantrel {

// One line under the console that tells where the run's device stands ("Device gone: …"). It
// takes no room while it has nothing to say, so the window looks as it always did until then.
class StatusLine : public QLabel {
    Q_OBJECT
  public:
    explicit StatusLine(QWidget* parent = nullptr);

    void show_message(const QString& text);
    void clear_message();
};

}  // namespace vantrel
