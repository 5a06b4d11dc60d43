#pragma once

#include <QObject>
#include <memory>

#include "handover/latest.h"
#include "serial/device_options.h"
#include "serial/serial_port.h"

class QAction;
class QMenu;

namespace vantrel {

// Options → Reconnect, DTR, RTS and Reset Board: the user's choices for the device, shared with
// each run's reader, and the modem lines of the open port set at once as they change.
class DeviceControls : public QObject {
    Q_OBJECT
  public:
    // How long Reset Board holds DTR low.
    static constexpr int reset_pulse_ms = 100;

    // Adds the items to `menu`; `ser` is the port the window writes to.
    DeviceControls(QMenu* menu, std::shared_ptr<const Latest<std::shared_ptr<SerialPort>>> ser);

    std::shared_ptr<const DeviceOptions> options() const { return options_; }

    void set_reconnect(bool on);
    void set_dtr(bool on);
    void set_rts(bool on);
    // Drops DTR on the open port for reset_pulse_ms, then sets it back as chosen, without
    // holding up the GUI. Nothing without an open port.
    void reset_board();

  private:
    void apply_lines();

    std::shared_ptr<const Latest<std::shared_ptr<SerialPort>>> ser_;
    std::shared_ptr<DeviceOptions> options_ = std::make_shared<DeviceOptions>();
    QAction* reconnect_ = nullptr;
    QAction* dtr_ = nullptr;
    QAction* rts_ = nullptr;
    QAction* reset_board_ = nullptr;
};

}  // namespace vantrel
