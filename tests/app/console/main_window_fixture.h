#pragma once

#include <QComboBox>
#include <QObject>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "find_widget.h"
#include "main_window.h"
#include "pseudo_terminal.h"

namespace vantrel::testing {

// What the main window's tests share: a window listing `listed_ports_`, its widgets by name,
// and a Run on a pseudo-terminal.
class MainWindowFixture : public QObject {
  protected:
    MainWindow& make_window(std::vector<std::string> ports = {}) {
        listed_ports_ = std::move(ports);
        window_ = std::make_unique<MainWindow>([this] { return listed_ports_; });
        window_->show();
        return *window_;
    }
    template <typename T>
    T* widget(const char* name) {
        return find_widget<T>(*window_, name);
    }
    void click(const char* button) {
        QTest::mouseClick(widget<QPushButton>(button), Qt::LeftButton);
    }
    void use_port(const PseudoTerminal& device) {
        widget<QComboBox>("port")->setEditText(QString::fromStdString(device.device_path()));
    }
    // Presses Run and waits until the reader has thrown away what waited before it.
    void run() {
        click("run");
        QTest::qWait(150);
    }
    void run_on(const PseudoTerminal& device) {
        use_port(device);
        run();
    }

    std::vector<std::string> listed_ports_;
    std::unique_ptr<MainWindow> window_;
};

}  // namespace vantrel::testing
