#pragma once

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "console/main_window.h"
#include "pseudo_terminal/pseudo_terminal.h"
#include "support/find_widget.h"

namespace vantrel::testing {

// Descriptors of this process open on the device; the pty pair itself holds one.
inline int descriptors_on(const PseudoTerminal& device) {
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
        if (fd.symLinkTarget() == QString::fromStdString(device.device_path())) ++count;
    }
    return count;
}

// What the main window's tests share: a window listing `listed_ports_`, its widgets by name,
// and a Run on a pseudo-terminal.
class MainWindowFixture : public QObject {
  protected:
    MainWindow& make_window(std::vector<std::string> ports = {}) {
        listed_ports_ = std::move(ports);
        device_ = nullptr;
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
    void use_port(PseudoTerminal& device) {
        widget<QComboBox>("port")->setEditText(QString::fromStdString(device.device_path()));
        device_ = &device;
    }
    // Presses Run and, on a device given to use_port(), waits until the reader has thrown away
    // what waited before it: a word left on the line beforehand is gone from it. (The port being
    // open is not enough: the reader opens it before it throws away.) What the test wrote before
    // must have reached the line, or a reader: bytes still on their way would be counted with
    // the word.
    void run() {
        if (device_) {
            // A reader of an earlier run, or of a window gone, may still hold the port and read.
            QTRY_COMPARE(descriptors_on(*device_), 1);
            const std::size_t waiting = device_->unread();
            const std::string left_before = "left before the run";
            device_->write(left_before);
            QTRY_COMPARE(device_->unread(), waiting + left_before.size());
        }
        click("run");
        if (device_) QTRY_COMPARE(device_->unread(), std::size_t{0});
    }
    void run_on(PseudoTerminal& device) {
        use_port(device);
        run();
    }

    std::vector<std::string> listed_ports_;
    std::unique_ptr<MainWindow> window_;

  private:
    PseudoTerminal* device_ = nullptr;  // the last given to use_port() since make_window()
};

}  // namespace vantrel::testing
