/*
 * Lists the system location of each serial port that QSerialPortInfo reports, as std::string, in
 * its order.
 */
#include "console/port_list.h"

#include <QSerialPortInfo>

namespace vantrel {

std::vector<std::string> scan_serial_ports() {
    std::vector<std::string> names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        names.push_back(info.systemLocation().toStdString());
    }
    return names;
}

}  // namespace vantrel
