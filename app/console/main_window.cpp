#include "console/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>
#include <iostream>
#include <thread>

#include "console/console_log.h"
#include "console/device_controls.h"
#include "console/find_bar.h"
#include "console/gui_call.h"
#include "console/line_ending_box.h"
#include "console/log_entry.h"
#include "console/named.h"
#include "console/path_text.h"
#include "console/plot_bridge.h"
#include "console/reader_bridge.h"
#include "console/return_bytes.h"
#include "console/send_field.h"
#include "console/status_line.h"
#include "diagnostics/print_line.h"
#include "history/history_file.h"
#include "serial/serial_reader.h"
#include "view/console_view.h"

namespace vantrel {

namespace {

QHBoxLayout* centred_row(QVBoxLayout* rows) {
    auto* row = new QHBoxLayout;
    rows->addLayout(row);
    rows->setAlignment(row, Qt::AlignHCenter);
    return row;
}

// What the user types is what Run takes: the listed entries that begin with it are offered
// below the field, but none replaces the text (an editable combo box completes "1" to "115200"
// in place, selected, where Run takes it whole).
void offer_without_completing(QComboBox& field) {
    field.completer()->setCompletionMode(QCompleter::PopupCompletion);
}

// A field named by the label before it, for a screen reader: the label's buddy, so that the
// field is labelled by it. An editable combo box's accessible name is its value on Linux, where
// the label relation names it; the text field inside, which has the focus, is named too.
void label_field(QLabel& label, QComboBox& field) {
    label.setBuddy(&field);
    if (field.lineEdit())
        field.lineEdit()->setAccessibleName(label.text().remove(QLatin1Char(':')));
}

}  // namespace

MainWindow::MainWindow(PortScanner scan_ports, QWidget* parent)
    : QMainWindow(parent),
      scan_serial_ports_(std::move(scan_ports)),
      ser_(std::make_shared<Latest<std::shared_ptr<SerialPort>>>()),
      messagebuffer_(std::make_shared<Latest<SharedRecord>>(std::make_shared<const std::string>())),
      gui_call_(std::make_shared<GuiCall>(this)),
      plot_bridge_(new PlotBridge(this, messagebuffer_)) {
    setWindowTitle(QStringLiteral("Vantrel Serial Tool"));
    build_rows();
    refresh_ports();
}

MainWindow::~MainWindow() {
    // Readers still running must find the window gone, not reach its widgets.
    gui_call_->detach();
    if (run_) run_->clear();
}

void MainWindow::build_rows() {
    auto* main_frame = new QWidget(this);
    setCentralWidget(main_frame);
    auto* rows = new QVBoxLayout(main_frame);

    auto* port_row = centred_row(rows);
    auto* port_label = new QLabel(QStringLiteral("Port:"), main_frame);
    port_row->addWidget(port_label);
    port_menu_ = named(new QComboBox(main_frame), "port", QStringLiteral("Port"));
    // Editable, so that a device path that is not listed (a pseudo-terminal, a by-id link) can
    // be typed in; wide enough to show such a path whole.
    port_menu_->setEditable(true);
    port_menu_->setInsertPolicy(QComboBox::NoInsert);
    port_menu_->setMinimumContentsLength(40);
    port_menu_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    offer_without_completing(*port_menu_);
    label_field(*port_label, *port_menu_);
    port_row->addWidget(port_menu_);
    // Buttons are named by the text they show.
    auto* refresh = new QPushButton(QStringLiteral("Refresh"), main_frame);
    refresh->setObjectName(QStringLiteral("refresh"));
    connect(refresh, &QPushButton::clicked, this, &MainWindow::refresh_ports);
    port_row->addWidget(refresh);

    auto* baud_row = centred_row(rows);
    auto* baud_label = new QLabel(QStringLiteral("Baudrate:"), main_frame);
    baud_row->addWidget(baud_label);
    baud_menu_ = named(new QComboBox(main_frame), "baudrate", QStringLiteral("Baud rate"));
    // Editable, as the port field is: any rate the driver takes can be typed in.
    baud_menu_->setEditable(true);
    baud_menu_->setInsertPolicy(QComboBox::NoInsert);
    baud_menu_->setMinimumContentsLength(8);  // the highest rate, 10000000
    for (int rate : baudrates_)
        baud_menu_->addItem(QString::number(rate), rate);
    offer_without_completing(*baud_menu_);
    label_field(*baud_label, *baud_menu_);
    baud_row->addWidget(baud_menu_);
    // Its accessible name is the text it shows, "Run" or "Pause", and changes with it.
    runbutton_ = new QPushButton(QStringLiteral("Run"), main_frame);
    runbutton_->setObjectName(QStringLiteral("run"));
    connect(runbutton_, &QPushButton::clicked, this, &MainWindow::toggle_serial);
    baud_row->addWidget(runbutton_);

    auto* options_row = centred_row(rows);
    auto* options = named(new QToolButton(main_frame), "options", QStringLiteral("Options"));
    options->setText(QStringLiteral("Options"));
    options->setPopupMode(QToolButton::InstantPopup);
    auto* options_menu = new QMenu(options);
    autoscroll_ = options_menu->addAction(QStringLiteral("Autoscroll"));
    autoscroll_->setCheckable(true);
    autoscroll_->setChecked(true);
    autosend_ = options_menu->addAction(QStringLiteral("Send immediately"));
    autosend_->setCheckable(true);
    send_as_hex_ = options_menu->addAction(QStringLiteral("Send as Hex"));
    send_as_hex_->setCheckable(true);
    device_controls_ = new DeviceControls(options_menu, ser_);
    timestamps_ = options_menu->addAction(QStringLiteral("Timestamps"));
    timestamps_->setCheckable(true);
    show_sent_ = options_menu->addAction(QStringLiteral("Show Sent"));
    show_sent_->setCheckable(true);
    options->setMenu(options_menu);
    options_row->addWidget(options);
    options_row->addStretch(1);
    open_plot_button_ = new QPushButton(QStringLiteral("Open Plot"), main_frame);
    open_plot_button_->setObjectName(QStringLiteral("open_plot"));
    options_row->addWidget(open_plot_button_);
    connect(open_plot_button_, &QPushButton::clicked, plot_bridge_, &PlotBridge::open_plot_w_root);

    text_display_ = named(new ConsoleView(main_frame), "console", QStringLiteral("Console"));
    rows->addWidget(text_display_, 1);
    log_ = new ConsoleLog(text_display_, this);
    log_entry_ = new LogEntry(options_menu, log_, this);
    connect(text_display_, &ConsoleView::key_pressed, this, &MainWindow::console_keypress);
    connect(timestamps_, &QAction::toggled, text_display_, &ConsoleView::set_timestamps);

    find_bar_ = named(new FindBar(text_display_, main_frame), "find_bar", QStringLiteral("Find"));
    find_bar_->hide();
    rows->addWidget(find_bar_);
    status_line_ = named(new StatusLine(main_frame), "status", QStringLiteral("Status"));
    rows->addWidget(status_line_);
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, find_bar_, &FindBar::open);

    auto* send_row = centred_row(rows);
    auto* send_label = new QLabel(QStringLiteral("Send:"), main_frame);
    send_row->addWidget(send_label);
    entry_ = named(new SendField(main_frame), "send", QStringLiteral("Send"));
    send_label->setBuddy(entry_);
    send_row->addWidget(entry_);
    auto* line_ending_label = new QLabel(QStringLiteral("Line ending:"), main_frame);
    send_row->addWidget(line_ending_label);
    line_ending_ =
        named(new LineEndingBox(main_frame), "line_ending", QStringLiteral("Line ending"));
    line_ending_label->setBuddy(line_ending_);
    send_row->addWidget(line_ending_);
    // Under the field, shown only while a hex text is refused; its text is what a screen reader
    // reads, so it gets no name of its own.
    send_refusal_ = new QLabel(main_frame);
    send_refusal_->setObjectName(QStringLiteral("send_refusal"));
    send_refusal_->setWordWrap(true);
    send_refusal_->hide();
    rows->addWidget(send_refusal_);
    connect(entry_, &QLineEdit::textChanged, send_refusal_, &QLabel::hide);
    connect(send_as_hex_, &QAction::toggled, send_refusal_, &QLabel::hide);
    connect(entry_, &SendField::return_pressed, this, &MainWindow::send_line);
    connect(entry_, &SendField::key_pressed, this, &MainWindow::entry_keypress);
    connect(entry_, &SendField::recall_requested, this, &MainWindow::recall);
    connect(autosend_, &QAction::toggled, entry_, &SendField::set_tab_is_typed);

    QList<QWidget*> tab_order{port_menu_, refresh,           baud_menu_,   runbutton_,
                              options,    open_plot_button_, text_display_};
    tab_order << find_bar_->focus_order() << entry_ << line_ending_;
    for (qsizetype i = 1; i < tab_order.size(); ++i)
        setTabOrder(tab_order[i - 1], tab_order[i]);
}

void MainWindow::fill_port(const QString& path) {
    port_menu_->setEditText(path);
}

void MainWindow::fill_baudrate(const QString& rate) {
    baud_menu_->setCurrentText(rate);
}

void MainWindow::choose_line_ending(LineEnding ending) {
    line_ending_->choose(ending);
}

void MainWindow::tick_send_as_hex() {
    send_as_hex_->setChecked(true);
}

void MainWindow::check_timestamps() {
    timestamps_->setChecked(true);
}

void MainWindow::check_show_sent() {
    show_sent_->setChecked(true);
}

void MainWindow::press_run() {
    runbutton_->click();
}

void MainWindow::press_open_plot() {
    open_plot_button_->click();
}

void MainWindow::log_to(const QString& path) {
    log_entry_->log_to(path);
}

std::string MainWindow::port_var() const {
    return path_bytes(port_menu_->currentText());
}

std::string MainWindow::baudrate_var() const {
    return baud_menu_->currentText().toStdString();
}

void MainWindow::refresh_ports() {
    const std::vector<std::string> ports = scan_serial_ports_();
    // The typed or chosen text survives an empty list: a following Run still tries it.
    const QString kept = port_menu_->currentText();
    port_menu_->clear();
    for (const auto& name : ports)
        port_menu_->addItem(path_text(name));
    if (ports.empty()) {
        port_menu_->setEditText(kept);
    } else {
        port_menu_->setCurrentIndex(static_cast<int>(ports.size()) - 1);
    }
}

void MainWindow::toggle_serial() {
    serial_on_ = !serial_on_;
    // The line tells of the run that was: a new run, or none, has nothing to say yet.
    status_line_->clear_message();
    if (serial_on_) {
        run_ = std::make_shared<RunFlag>();
        ReaderContext context{
            port_var(),
            baudrate_var(),
            run_,
            ser_,
            messagebuffer_,
            std::make_shared<ReaderBridge>(this, text_display_, autoscroll_, status_line_, log_,
                                           gui_call_, plot_bridge_->plot_records()),
            port_turn_,
            device_controls_->options()};
        // A daemon: it ends by itself after Pause and is never waited for.
        std::thread(start_serial, std::move(context)).detach();
        plot_bridge_->start_feed();
        runbutton_->setText(QStringLiteral("Pause"));
    } else {
        run_->clear();
        plot_bridge_->stop_feed();
        runbutton_->setText(QStringLiteral("Run"));
    }
}

bool MainWindow::send_data() {
    return write_and_empty(entry_->text().toUtf8().toStdString());
}

bool MainWindow::write_and_empty(const std::string& bytes) {
    if (bytes.empty()) return false;
    if (const auto port = ser_->get(); port && port->is_open()) {
        try {
            port->write(bytes);
        } catch (const SerialError& error) {
            // The text stays in the field, to be sent again once the device is back.
            print_line(std::cerr, error.what());
            return false;
        }
        show_sent(bytes);
    }
    entry_->clear();
    return true;
}

void MainWindow::show_sent(const std::string& bytes) {
    if (!show_sent_->isChecked()) return;
    text_display_->append_sent(bytes);
    if (autoscroll_->isChecked()) text_display_->scroll_to_end();
}

void MainWindow::keep_history_in(const std::string& path) {
    try {
        history_ = CommandHistory(read_history(path));
        history_file_ = path;
    } catch (const HistoryFileError& error) {
        // Written over, a file that could not be read would lose what it holds.
        print_line(std::cout, error.what());
    }
}

void MainWindow::keep_line_ending_in(const std::string& path) {
    line_ending_->keep_in(path);
}

void MainWindow::send_line() {
    const QString text = entry_->text();
    const ReturnBytes out = return_bytes(text, send_as_hex_->isChecked(), line_ending_->chosen());
    if (!out.refusal.isEmpty()) {
        send_refusal_->setText(out.refusal);
        send_refusal_->show();
        entry_->setSelection(out.fault_start, out.fault_length);
        return;
    }
    // Texts sent key by key are single characters, not lines worth recalling.
    if (write_and_empty(out.bytes) && !autosend_->isChecked()) remember(text);
}

void MainWindow::remember(const QString& sent) {
    if (!history_.add(sent.toStdString()) || !history_file_) return;
    try {
        write_history(*history_file_, history_.entries());
    } catch (const HistoryFileError& error) {
        print_line(std::cout, error.what());
        history_file_.reset();
    }
}

void MainWindow::recall(SendField::Recall step) {
    // In send-immediately mode Up and Down are keys without a character: entry_keypress has
    // sent nothing for them, and nothing is recalled either.
    if (autosend_->isChecked()) return;
    const std::string shown = entry_->text().toStdString();
    const auto text =
        step == SendField::Recall::older ? history_.older(shown) : history_.newer(shown);
    if (text) entry_->setText(QString::fromStdString(*text));
}

void MainWindow::entry_keypress(QKeyEvent* event) {
    if (!autosend_->isChecked()) return;
    history_.end_recall();
    entry_->setText(key_character(*event));
    send_data();
}

void MainWindow::console_keypress(QKeyEvent* event) {
    const Qt::KeyboardModifiers held = event->modifiers();
    if (held != Qt::ControlModifier && held != Qt::AltModifier) return;
    if (QGuiApplication::mouseButtons() != Qt::NoButton) return;
    if (event->key() == Qt::Key_Equal) {
        fontsize_ += 2;
        print_line(std::cout, "up");
    } else if (event->key() == Qt::Key_Minus) {
        fontsize_ -= 2;
        print_line(std::cout, "down");
    } else {
        return;
    }
    text_display_->set_font_size(fontsize_);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The process ends at once on close_requested: the log is written out first.
    log_->stop();
    event->accept();
    emit close_requested();
}

}  // namespace vantrel
