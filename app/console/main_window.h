#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "latest.h"
#include "run_flag.h"
#include "serial_port.h"

class QAction;
class QComboBox;
class QKeyEvent;
class QPushButton;

namespace vantrel {

class ConsoleView;
class GuiCall;
class PlotBridge;
class SendField;

// The serial terminal: port and baud choice, Run/Pause, the console and the send field.
class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    using PortScanner = std::function<std::vector<std::string>()>;

    explicit MainWindow(PortScanner scan_ports, QWidget* parent = nullptr);
    ~MainWindow() override;

    void refresh_ports();
    void toggle_serial();
    void send_data();

    std::string port_var() const;
    int baudrate_var() const;
    bool serial_on() const { return serial_on_; }
    int fontsize() const { return fontsize_; }
    std::string messagebuffer() const { return messagebuffer_->get(); }

    PlotBridge& plot_bridge() const { return *plot_bridge_; }

  signals:
    // The user asked to close the window; the entry point ends the process.
    void close_requested();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void build_rows();
    void add_text(const std::vector<std::string>& records, const RunFlag& run);
    void show_error(const QString& text, const std::function<void()>& dismissed);
    void entry_keypress(QKeyEvent* event);
    void console_keypress(QKeyEvent* event);

    class Sink;

    PortScanner scan_serial_ports_;
    const std::vector<int> baudrates_{9600, 115200};
    bool serial_on_ = false;
    int fontsize_ = 20;
    std::shared_ptr<RunFlag> run_;
    std::shared_ptr<Latest<std::shared_ptr<SerialPort>>> ser_;
    std::shared_ptr<Latest<std::string>> messagebuffer_;
    std::shared_ptr<GuiCall> gui_call_;
    PlotBridge* plot_bridge_ = nullptr;

    QComboBox* port_menu_ = nullptr;
    QComboBox* baud_menu_ = nullptr;
    QPushButton* runbutton_ = nullptr;
    QAction* autoscroll_ = nullptr;
    QAction* autosend_ = nullptr;
    QPushButton* open_plot_button_ = nullptr;
    ConsoleView* text_display_ = nullptr;
    SendField* entry_ = nullptr;
};

}  // namespace vantrel
