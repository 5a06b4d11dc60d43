#pragma once

#include <QImage>
#include <QTest>

#include "widget/plot_canvas.h"

namespace vantrel::testing {

// What `canvas` shows once the frame of its items as they are now is built, in slices between
// events as the window builds it.
inline QImage built_frame(PlotCanvas& canvas) {
    QImage shown = canvas.grab().toImage();
    if (!canvas.is_current()) {
        if (!QTest::qWaitFor([&] { return canvas.is_current(); })) qFatal("no frame was built");
        shown = canvas.grab().toImage();
    }
    return shown.convertToFormat(QImage::Format_RGB32);
}

}  // namespace vantrel::testing
