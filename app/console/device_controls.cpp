#include "console/device_controls.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <iostream>

#include "diagnostics/print_line.h"

namespace vantrel {

namespace {

QAction* check_item(QMenu* menu, const QString& text, bool checked) {
    QAction* item = menu->addAction(text);
    item->setCheckable(true);
    item->setChecked(checked);
    return item;
}

// A port that went away meanwhile refuses: said on standard output, as the tool's failures are.
void set_lines(SerialPort& port, ModemLines lines) {
    try {
        port.set_modem_lines(lines);
    } catch (const SerialError& error) {
        print_line(std::cout, error.what());
    }
}

}  // namespace

DeviceControls::DeviceControls(QMenu* menu,
                               std::shared_ptr<const Latest<std::shared_ptr<SerialPort>>> ser)
    : QObject(menu), ser_(std::move(ser)) {
    menu->addSeparator();
    reconnect_ = check_item(menu, QStringLiteral("Reconnect"), false);
    dtr_ = check_item(menu, QStringLiteral("DTR"), true);
    rts_ = check_item(menu, QStringLiteral("RTS"), true);
    reset_board_ = menu->addAction(QStringLiteral("Reset Board"));
    connect(reconnect_, &QAction::toggled, this, [this](bool on) { options_->reconnect = on; });
    connect(dtr_, &QAction::toggled, this, [this](bool on) {
        options_->dtr = on;
        apply_lines();
    });
    connect(rts_, &QAction::toggled, this, [this](bool on) {
        options_->rts = on;
        apply_lines();
    });
    connect(reset_board_, &QAction::triggered, this, &DeviceControls::reset_board);
}

void DeviceControls::set_reconnect(bool on) {
    reconnect_->setChecked(on);
}

void DeviceControls::set_dtr(bool on) {
    dtr_->setChecked(on);
}

void DeviceControls::set_rts(bool on) {
    rts_->setChecked(on);
}

void DeviceControls::apply_lines() {
    if (const auto port = ser_->get(); port && port->is_open())
        set_lines(*port, options_->modem_lines());
}

void DeviceControls::reset_board() {
    const auto port = ser_->get();
    if (!port || !port->is_open()) return;
    ModemLines low = options_->modem_lines();
    low.dtr = false;
    set_lines(*port, low);
    // One pulse at a time: a second press while DTR is low would end the first too soon.
    reset_board_->setEnabled(false);
    QTimer::singleShot(reset_pulse_ms, this, [this, port] {
        // The lines as chosen now: a choice made during the pulse is kept.
        if (port->is_open()) set_lines(*port, options_->modem_lines());
        reset_board_->setEnabled(true);
    });
}

}  // namespace vantrel
