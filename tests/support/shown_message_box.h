#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QWidget>

namespace vantrel::testing {

// The message box the window is waiting on, once it shows (null after five seconds).
inline QMessageBox* wait_for_box() {
    QMessageBox* shown = nullptr;
    // A null box tells the deadline passed.
    static_cast<void>(QTest::qWaitFor(
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) shown = box;
            }
            return shown != nullptr;
        },
        5000));
    return shown;
}

}  // namespace vantrel::testing
