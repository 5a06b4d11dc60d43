#include "serial/serial_reader.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "diagnostics/print_line.h"
#include "serial/baud_rate.h"
#include "serial/device_return.h"
#include "serial/printable.h"
#include "serial/record_framer.h"
#include "serial/utf8_stream_decoder.h"

namespace vantrel {

namespace {

constexpr auto pass_pause = std::chrono::milliseconds(33);
// Records handed to the window at once, at most (in bytes read): what the reader holds ahead of
// the window, when a flood brings more than the window shows in a pass.
constexpr std::size_t batch_bytes = 256 * 1024;
// The line discipline holds at most this much for a reader; the driver keeps the rest in its own
// buffers and moves it over a moment after a read has made room.
constexpr std::size_t line_buffer_full = 4095;
constexpr auto refill_wait = std::chrono::milliseconds(2);

// Why the port did not open, in lines for standard output and for the box alike.
std::string open_failure_reason(const SerialError& error) {
    std::string reason = error.what();
    if (error.error_code() == EBUSY || error.error_code() == EWOULDBLOCK) {
        reason +=
            "\nAnother program has the port open (another copy of this tool, a terminal "
            "program or a modem manager): close it there, then press Run again.";
    } else if (error.error_code() == EACCES) {
        reason +=
            "\nTo use this device without root, add yourself to the group that owns it "
            "(often dialout: sudo usermod -aG dialout $USER), then log in again.";
    }
    return reason;
}

void report_open_failure(const ReaderContext& context, const std::string& reason) {
    print_lines(std::cout, reason);
    context.sink->show_error_with_reason("Failed to open serial port: " + context.port_name,
                                         reason);
}

ModemLines modem_lines(const ReaderContext& context) {
    return context.options ? context.options->modem_lines() : ModemLines{};
}

// Makes `port` the one the window writes to, unless the run ended meanwhile: a reader whose
// Pause came while it was opening must not displace the next run's port. A choice of lines
// made while it opened is taken up now.
void hand_port_to_window(const ReaderContext& context, const std::shared_ptr<SerialPort>& port) {
    if (!context.run->is_set()) return;
    context.ser->set(port);
    const ModemLines lines = modem_lines(context);
    if (lines != port->modem_lines()) port->set_modem_lines(lines);
}

std::int64_t milliseconds_now() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

void start_serial(const ReaderContext& context) {
    print_line(std::cout, "Connecting to " + printable(context.port_name) + " at " +
                              printable(context.baudrate) + " baud");
    if (context.port_name.empty()) {
        context.sink->show_error("Please select a port.");
        return;
    }

    const std::optional<int> baudrate = parse_baudrate(context.baudrate);
    if (!baudrate) {
        report_open_failure(context, baudrate_problem(printable(context.baudrate)));
        return;
    }

    std::unique_lock<std::mutex> turn;
    if (context.port_turn) turn = std::unique_lock(*context.port_turn);
    // A run that ended while its reader waited for its turn leaves the port alone: opening it
    // now would hold the device after every Pause has been seen.
    if (!context.run->is_set()) return;
    std::shared_ptr<SerialPort> port;
    try {
        port = std::make_shared<SerialPort>(context.port_name, *baudrate, modem_lines(context));
        hand_port_to_window(context, port);
        port->read(port->bytes_waiting());  // what waited before the run is not part of it
    } catch (const SerialError& error) {
        turn = {};
        report_open_failure(context, open_failure_reason(error));
        return;
    }

    Utf8StreamDecoder decoder;
    RecordFramer framer;
    std::vector<std::string> records;
    std::vector<std::int64_t> arrived_ms;  // when each of `records` was read
    std::size_t batched = 0;               // bytes read into `records`
    std::future<void> shown;               // the last records handed to the window
    // Waits until the window has shown the last batch: false once it has gone.
    const auto window_caught_up = [&shown] {
        if (!shown.valid()) return true;
        try {
            shown.get();
            return true;
        } catch (const std::future_error&) {
            return false;
        }
    };
    // One batch with the window and one being read: the reader is never further ahead of it.
    const auto hand_over = [&] {
        if (records.empty()) return true;
        if (!window_caught_up()) return false;
        shown =
            context.sink->show_arrived(std::exchange(records, {}), std::exchange(arrived_ms, {}),
                                       context.run, context.messagebuffer);
        batched = 0;
        return true;
    };

    // Tells the window where the device stands, after what was read before has been shown.
    const auto tell = [&](DeviceState state) {
        if (!window_caught_up()) return false;
        context.sink->show_device_state(state, context.port_name, context.run);
        return true;
    };

    bool window_gone = false;
    while (context.run->is_set() && !window_gone) {
        // Every byte that waits, read after read as the driver reports them: a fast device
        // refills the driver's buffer while the last read goes on.
        bool read_failed = false;
        bool buffer_was_full = false;
        bool device_gone = false;
        for (;;) {
            std::size_t waiting = 0;
            try {
                waiting = port->bytes_waiting();
            } catch (const SerialError& error) {
                print_line(std::cerr, error.what());
                device_gone = true;
                break;
            }
            if (waiting == 0) {
                // A full buffer is read; what the device sent meanwhile is still on its way.
                if (!buffer_was_full || !port->wait_readable(refill_wait)) break;
                buffer_was_full = false;
                continue;
            }
            buffer_was_full = waiting >= line_buffer_full;
            std::string bytes;
            try {
                bytes = port->read(waiting);
            } catch (const SerialError& error) {
                print_line(std::cout, error.what());
                read_failed = true;
                break;
            }
            framer.feed(decoder.decode(bytes), records);
            // A record arrives with the read that ends it, whenever the window shows it.
            arrived_ms.resize(records.size(), milliseconds_now());
            batched += bytes.size();
            if (batched >= batch_bytes && !hand_over()) {
                window_gone = true;
                break;
            }
            if (!context.run->is_set()) break;
        }
        if (window_gone || !hand_over()) break;
        if (device_gone) {
            // Released, so that the device can be opened again once it is back.
            port->close();
            if (!tell(DeviceState::gone)) return;
            if (!context.options || !context.options->reconnect) return;
            if (!tell(DeviceState::waiting)) return;
            port = open_when_back(context.port_name, *baudrate, *context.options, *context.run);
            if (!port) {
                // Pause, or Reconnect unticked: the device stays gone.
                tell(DeviceState::gone);
                return;
            }
            try {
                hand_port_to_window(context, port);
            } catch (const SerialError& error) {
                print_line(std::cout, error.what());
            }
            // What came before is of the device's last life: a record cut off by the unplug
            // would join the new one's first, and a character cut off its next.
            framer.drop_pending();
            decoder = Utf8StreamDecoder();
            if (!tell(DeviceState::back)) break;
            continue;
        }
        if (read_failed) continue;
        // The window shows the records while the reader sleeps (a wake-up less per pass than
        // waiting first); it goes on only once they are shown.
        std::this_thread::sleep_for(pass_pause);
        window_gone = !window_caught_up();
    }
    port->close();
}

}  // namespace vantrel
