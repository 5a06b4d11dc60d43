#pragma once

#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "console/gui_call.h"
#include "handover/latest.h"
#include "handover/run_flag.h"
#include "handover/shared_record.h"
#include "serial/serial_reader.h"

class QAction;
class QWidget;

namespace vantrel {

class ConsoleLog;
class ConsoleView;
class RecordQueue;
class StatusLine;

// The window as one run's reader sees it: carries the reader's records into the console, a
// slice of the GUI's time at a go, then makes the last one the latest record; carries its errors
// into a message box, and where its device stands into the status line; hands every record to
// the open plot's queue, which takes them only while its "Every record" is ticked. Called from
// the reader thread; the work is done on the GUI thread, and dropped unrun once the window has
// gone.
class ReaderBridge : public ReaderSink, public std::enable_shared_from_this<ReaderBridge> {
  public:
    // `console`, `autoscroll`, `status` and `log` belong to `window`, which also owns the
    // message boxes.
    ReaderBridge(QWidget* window, ConsoleView* console, const QAction* autoscroll,
                 StatusLine* status, ConsoleLog* log, std::shared_ptr<GuiCall> gui,
                 std::shared_ptr<const Latest<std::shared_ptr<RecordQueue>>> plot_records);

    std::future<void> show_records(std::vector<std::string> records,
                                   std::shared_ptr<const RunFlag> run,
                                   std::shared_ptr<Latest<SharedRecord>> messagebuffer) override;
    std::future<void> show_arrived(std::vector<std::string> records,
                                   std::vector<std::int64_t> arrived_ms,
                                   std::shared_ptr<const RunFlag> run,
                                   std::shared_ptr<Latest<SharedRecord>> messagebuffer) override;
    bool show_error(const std::string& text) override;
    bool show_error_with_reason(const std::string& text, const std::string& reason) override;
    void show_device_state(DeviceState state, const std::string& port_name,
                           std::shared_ptr<const RunFlag> run) override;

  private:
    struct Chunk;
    struct Batch;
    // Shows a batch from `chunk` on, a slice of the GUI's time at a go, then has `done` called.
    void show_batch(const std::shared_ptr<Batch>& batch, std::size_t chunk,
                    const GuiCall::Done& done);
    void add_text(const Chunk& chunk, const RunFlag& run);

    QWidget* window_;
    ConsoleView* console_;
    const QAction* autoscroll_;
    StatusLine* status_;
    ConsoleLog* log_;
    std::shared_ptr<GuiCall> gui_;
    std::shared_ptr<const Latest<std::shared_ptr<RecordQueue>>> plot_records_;
};

}  // namespace vantrel
