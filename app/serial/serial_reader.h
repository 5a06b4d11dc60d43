#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "handover/latest.h"
#include "handover/run_flag.h"
#include "handover/shared_record.h"
#include "serial/device_options.h"
#include "serial/serial_port.h"

namespace vantrel {

// Where a run's device stands, once it has gone away.
enum class DeviceState {
    gone,     // the query for waiting bytes failed: unplugged, or its program ended
    waiting,  // looked for until it comes back (Reconnect)
    back,     // open again, read into the same run
};

// What a reader asks of the window that shows its run.
class ReaderSink {
  public:
    virtual ~ReaderSink() = default;
    // Has the window show the records in its console and then make the last one the latest
    // record. The future is ready once that is done, and broken when the window has gone and
    // the reader should end.
    virtual std::future<void> show_records(std::vector<std::string> records,
                                           std::shared_ptr<const RunFlag> run,
                                           std::shared_ptr<Latest<SharedRecord>> messagebuffer) = 0;
    // The same, with the time each record arrived (milliseconds since the epoch, one a record),
    // for a window that shows it; by default the times are dropped.
    virtual std::future<void> show_arrived(std::vector<std::string> records,
                                           std::vector<std::int64_t> arrived_ms,
                                           std::shared_ptr<const RunFlag> run,
                                           std::shared_ptr<Latest<SharedRecord>> messagebuffer) {
        static_cast<void>(arrived_ms);
        return show_records(std::move(records), std::move(run), std::move(messagebuffer));
    }
    // Returns once the user has dismissed the error, or false when the window has gone.
    virtual bool show_error(const std::string& text) = 0;
    // The same, with the reason below the text: the words the reader printed on standard
    // output. A window that shows no reason shows the text alone.
    virtual bool show_error_with_reason(const std::string& text, const std::string& reason) {
        static_cast<void>(reason);
        return show_error(text);
    }
    // Has the window tell the user where the device at `port_name` stands, unless `run` has
    // ended by then. Comes after the records read before it have been shown.
    virtual void show_device_state(DeviceState state, const std::string& port_name,
                                   std::shared_ptr<const RunFlag> run) {
        static_cast<void>(state);
        static_cast<void>(port_name);
        static_cast<void>(run);
    }
};

// Everything one run of the reader needs. The reader owns none of the window: it shares these
// values with it.
struct ReaderContext {
    std::string port_name;
    std::string baudrate;  // as typed
    std::shared_ptr<const RunFlag> run;
    std::shared_ptr<Latest<std::shared_ptr<SerialPort>>> ser;
    std::shared_ptr<Latest<SharedRecord>> messagebuffer;
    std::shared_ptr<ReaderSink> sink;
    // The port is ours alone while it is open, so the readers of one window take turns: each
    // holds this from opening the port to closing it, and a Run right after Pause waits for the
    // last reader to let go instead of finding the port busy. None: no turns to take.
    std::shared_ptr<std::mutex> port_turn;
    // The user's choices for the device, read as the run goes on. None: DTR and RTS asserted,
    // and a device that goes away ends the run's reading.
    std::shared_ptr<const DeviceOptions> options = nullptr;
};

// The body of the reader thread: opens the port, then every 33 ms takes all that waits, cutting
// the text into records for the console and the plot, until the run's flag is cleared. A device
// that goes away ends the reading, or, with Reconnect chosen, is waited for and read on.
void start_serial(const ReaderContext& context);

}  // namespace vantrel
