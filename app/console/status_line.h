#pragma once

#include "console/status_notice.h"

namespace vantrel {

// One line under the console that tells where the run's device stands ("Device gone: …"). It
// takes no room while it has nothing to say, so the window looks as it always did until then.
// A screen reader hears each message as a notification.
class StatusLine : public StatusNotice {
    Q_OBJECT
  public:
    explicit StatusLine(QWidget* parent = nullptr);

    void show_message(const QString& text);
    void clear_message();
};

}  // namespace vantrel
