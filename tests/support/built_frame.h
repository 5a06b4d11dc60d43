#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QImage>
#include <QObject>
#include <optional>
#include <utility>

#include "widget/plot_canvas.h"

namespace vantrel::testing {

// Runs the events until `canvas` has built the frame of its items as they are now, in slices
// between events as the window builds it. Each slice is an event of its own: the events are run
// as they come, with no pause between them.
inline void wait_for_frame(PlotCanvas& canvas) {
    canvas.update();
    const QDeadlineTimer deadline(std::chrono::seconds(60));
    while (!canvas.is_current()) {
        if (deadline.hasExpired()) qFatal("no frame was built");
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
}

// What `canvas` shows once the frame of its items as they are now is built.
inline QImage built_frame(PlotCanvas& canvas) {
    wait_for_frame(canvas);
    return canvas.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The next frame `canvas` builds, and what `expected` gives the moment it is built, when the
// items are those of the frame: a tick or a redraw may change them right after.
template <typename Expected>
std::pair<QImage, QImage> next_frame(PlotCanvas& canvas, Expected expected) {
    std::optional<std::pair<QImage, QImage>> made;
    const QMetaObject::Connection connection =
        QObject::connect(&canvas, &PlotCanvas::frame_built, &canvas, [&] {
            if (!made)
                made.emplace(canvas.frame().convertToFormat(QImage::Format_RGB32), expected());
        });
    canvas.update();
    const QDeadlineTimer deadline(std::chrono::seconds(60));
    while (!made) {
        if (deadline.hasExpired()) qFatal("no frame was built");
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    QObject::disconnect(connection);
    return *made;
}

}  // namespace vantrel::testing
