#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "console/gui_call.h"
#include "console/send_field.h"
#include "handover/latest.h"
#include "handover/run_flag.h"
#include "handover/shared_record.h"
#include "history/command_history.h"
#include "sending/line_ending.h"
#include "serial/serial_port.h"

class QAction;
class QComboBox;
class QKeyEvent;
class QLabel;
class QPushButton;

namespace vantrel {

class ConsoleLog;
class ConsoleView;
class DeviceControls;
class FindBar;
class LineEndingBox;
class LogEntry;
class PlotBridge;
class StatusLine;

// The serial terminal: port and baud choice, Run/Pause, the console and the send field.
class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    using PortScanner = std::function<std::vector<std::string>()>;

    explicit MainWindow(PortScanner scan_ports, QWidget* parent = nullptr);
    ~MainWindow() override;

    void refresh_ports();
    void toggle_serial();
    // Returns whether the field was emptied: false when it was empty or the write failed.
    bool send_data();

    // Recalls the texts kept in the history file at `path` and keeps each text sent from now
    // on there too. A file that cannot be read or written is reported in one line on standard
    // output and left alone from then on; the texts of this session are still recalled.
    void keep_history_in(const std::string& path);
    const CommandHistory& history() const { return history_; }
    // Chooses the line ending kept in the file at `path` and keeps each later choice there,
    // reported and left alone as the history file is.
    void keep_line_ending_in(const std::string& path);

    // What a user does with the fields and buttons, for the command line.
    void fill_port(const QString& path);
    // Typed in as it stands: Run judges it, as it judges a rate the user types.
    void fill_baudrate(const QString& rate);
    void choose_line_ending(LineEnding ending);
    void tick_send_as_hex();
    // Ticks Options → Timestamps and Show Sent.
    void check_timestamps();
    void check_show_sent();
    void press_run();
    void press_open_plot();
    // Logs the console to `path`, as Options → "Log to File…" does once the file is chosen.
    void log_to(const QString& path);

    std::string port_var() const;
    // The baud field's text, as typed: the reader makes it a rate.
    std::string baudrate_var() const;
    bool serial_on() const { return serial_on_; }
    int fontsize() const { return fontsize_; }
    std::string messagebuffer() const { return *messagebuffer_->get(); }
    // The port the latest run opened, open or closed since; none before the first.
    std::shared_ptr<SerialPort> ser() const { return ser_->get(); }

    PlotBridge& plot_bridge() const { return *plot_bridge_; }
    DeviceControls& device_controls() const { return *device_controls_; }

  signals:
    // The user asked to close the window; the entry point ends the process.
    void close_requested();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void build_rows();
    void send_line();
    // Writes `bytes` to the open port, if any, and empties the field; false when there are none
    // or the write failed.
    bool write_and_empty(const std::string& bytes);
    // Shows what was written in the console, while Show Sent is ticked.
    void show_sent(const std::string& bytes);
    void remember(const QString& sent);
    void recall(SendField::Recall step);
    void entry_keypress(QKeyEvent* event);
    void console_keypress(QKeyEvent* event);

    PortScanner scan_serial_ports_;
    const std::vector<int> baudrates_{9600, 115200};
    bool serial_on_ = false;
    int fontsize_ = 20;
    CommandHistory history_;
    std::optional<std::string> history_file_;
    std::shared_ptr<RunFlag> run_;
    std::shared_ptr<Latest<std::shared_ptr<SerialPort>>> ser_;
    std::shared_ptr<Latest<SharedRecord>> messagebuffer_;
    std::shared_ptr<GuiCall> gui_call_;
    std::shared_ptr<std::mutex> port_turn_ = std::make_shared<std::mutex>();
    PlotBridge* plot_bridge_ = nullptr;
    ConsoleLog* log_ = nullptr;
    LogEntry* log_entry_ = nullptr;

    QComboBox* port_menu_ = nullptr;
    QComboBox* baud_menu_ = nullptr;
    QPushButton* runbutton_ = nullptr;
    QAction* autoscroll_ = nullptr;
    QAction* autosend_ = nullptr;
    QAction* send_as_hex_ = nullptr;
    QAction* timestamps_ = nullptr;
    QAction* show_sent_ = nullptr;
    QPushButton* open_plot_button_ = nullptr;
    ConsoleView* text_display_ = nullptr;
    FindBar* find_bar_ = nullptr;
    StatusLine* status_line_ = nullptr;
    DeviceControls* device_controls_ = nullptr;
    SendField* entry_ = nullptr;
    LineEndingBox* line_ending_ = nullptr;
    QLabel* send_refusal_ = nullptr;
};

}  // namespace vantrel
