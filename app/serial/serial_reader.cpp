#include "serial_reader.h"

#include <cerrno>
#include <chrono>
#include <iostream>
#include <string>
#include <thread>

#include "print_line.h"
#include "record_framer.h"
#include "utf8_stream_decoder.h"

namespace vantrel {

namespace {

constexpr auto pass_pause = std::chrono::milliseconds(33);

void explain_open_failure(const SerialError& error) {
    print_line(std::cout, error.what());
    if (error.error_code() == EACCES) {
        print_line(std::cout,
                   "To use this device without root, add yourself to the group that owns it "
                   "(often dialout: sudo usermod -aG dialout $USER), then log in again.");
    }
}

}  // namespace

void start_serial(const ReaderContext& context) {
    print_line(std::cout, "Connecting to " + context.port_name + " at " +
                              std::to_string(context.baudrate) + " baud");
    if (context.port_name.empty()) {
        context.sink->show_error("Please select a port.");
        return;
    }

    std::shared_ptr<SerialPort> port;
    try {
        port = std::make_shared<SerialPort>(context.port_name, context.baudrate);
        // A reader whose Pause came while it was opening must not displace the next run's port.
        if (context.run->is_set()) context.ser->set(port);
        port->read(port->bytes_waiting());  // what waited before the run is not part of it
    } catch (const SerialError& error) {
        explain_open_failure(error);
        context.sink->show_error("Failed to open serial port: " + context.port_name);
        return;
    }

    Utf8StreamDecoder decoder;
    RecordFramer framer;
    std::vector<std::string> records;
    std::future<void> shown;  // the last records handed to the window
    while (context.run->is_set()) {
        std::size_t waiting = 0;
        try {
            waiting = port->bytes_waiting();
        } catch (const SerialError& error) {
            // The device went away. Release it, so a replugged device can be opened again.
            print_line(std::cerr, error.what());
            port->close();
            return;
        }
        if (waiting > 0) {
            std::string bytes;
            try {
                bytes = port->read(waiting);
            } catch (const SerialError& error) {
                print_line(std::cout, error.what());
                continue;
            }
            records.clear();
            framer.feed(decoder.decode(bytes), records);
            if (!records.empty()) {
                shown = context.sink->show_records(std::move(records), context.run,
                                                   context.messagebuffer);
            }
        }
        // The window shows the records while the reader sleeps (a wake-up less per pass than
        // waiting first); it goes on only once they are shown.
        std::this_thread::sleep_for(pass_pause);
        if (shown.valid()) {
            try {
                shown.get();
            } catch (const std::future_error&) {
                break;
            }
        }
    }
    port->close();
}

}  // namespace vantrel
