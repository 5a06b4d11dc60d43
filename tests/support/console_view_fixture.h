#pragma once

#include <QObject>
#include <QTest>
#include <memory>

#include "view/console_view.h"

namespace vantrel::testing {

// What the console view's tests share: a view of 400 × 300 on screen, away from the pointer.
class ConsoleViewFixture : public QObject {
  protected:
    // Makes a new view and shows it; false when it never became visible.
    [[nodiscard]] bool show_view() {
        view_ = std::make_unique<ConsoleView>();
        view_->resize(400, 300);
        view_->move(300, 300);
        view_->show();
        return QTest::qWaitForWindowExposed(view_.get());
    }

    std::unique_ptr<ConsoleView> view_;
};

}  // namespace vantrel::testing
