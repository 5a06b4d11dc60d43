#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QImage>

#include "widget/plot_canvas.h"

namespace vantrel::testing {

// What `canvas` shows once the frame of its items as they are now is built, in slices between
// events as the window builds it. Each slice is an event of its own: the events are run as they
// come, with no pause between them.
inline QImage built_frame(PlotCanvas& canvas) {
    QImage shown = canvas.grab().toImage();
    if (!canvas.is_current()) {
        const QDeadlineTimer deadline(std::chrono::seconds(60));
        while (!canvas.is_current()) {
            if (deadline.hasExpired()) qFatal("no frame was built");
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        }
        shown = canvas.grab().toImage();
    }
    return shown.convertToFormat(QImage::Format_RGB32);
}

}  // namespace vantrel::testing
