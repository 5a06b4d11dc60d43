#pragma once

#include <memory>
#include <string>
#include <vector>

#include "latest.h"
#include "run_flag.h"
#include "serial_port.h"

namespace vantrel {

// What a reader asks of the window that shows its run. Each call returns once the window has
// done it, or false when the window has gone and the reader should end.
class ReaderSink {
  public:
    virtual ~ReaderSink() = default;
    virtual bool show_records(const std::vector<std::string>& records,
                              std::shared_ptr<const RunFlag> run) = 0;
    virtual bool show_error(const std::string& text) = 0;
};

// Everything one run of the reader needs. The reader owns none of the window: it shares these
// values with it.
struct ReaderContext {
    std::string port_name;
    int baudrate = 0;
    std::shared_ptr<const RunFlag> run;
    std::shared_ptr<Latest<std::shared_ptr<SerialPort>>> ser;
    std::shared_ptr<Latest<std::string>> messagebuffer;
    std::shared_ptr<ReaderSink> sink;
};

// The body of the reader thread: opens the port, then polls it every 33 ms until the run's
// flag is cleared, cutting the text into records for the console and the plot.
void start_serial(const ReaderContext& context);

}  // namespace vantrel
