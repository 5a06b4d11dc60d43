#include "console/reader_bridge.h"

#include <QAction>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QWidget>
#include <algorithm>
#include <iterator>
#include <utility>

#include "console/console_log.h"
#include "console/path_text.h"
#include "console/status_line.h"
#include "handover/record_queue.h"
#include "view/console_view.h"

namespace vantrel {

namespace {

// Records appended to the console at a time; the GUI's time is looked at between chunks.
constexpr std::size_t chunk_records = 256;
// The GUI's time given to one batch before its other work has a turn.
constexpr qint64 slice_ms = 16;

}  // namespace

// Records appended to the console at once, and when each arrived (none: when shown).
struct ReaderBridge::Chunk {
    std::vector<std::string> records;
    std::vector<std::int64_t> arrived_ms;
};

// What one hand-over of the reader brings, cut into chunks.
struct ReaderBridge::Batch {
    std::vector<Chunk> chunks;
    SharedRecord latest;
    std::shared_ptr<const RunFlag> run;
    std::shared_ptr<Latest<SharedRecord>> messagebuffer;
};

ReaderBridge::ReaderBridge(QWidget* window, ConsoleView* console, const QAction* autoscroll,
                           StatusLine* status, ConsoleLog* log, std::shared_ptr<GuiCall> gui,
                           std::shared_ptr<const Latest<std::shared_ptr<RecordQueue>>> plot_records)
    : window_(window),
      console_(console),
      autoscroll_(autoscroll),
      status_(status),
      log_(log),
      gui_(std::move(gui)),
      plot_records_(std::move(plot_records)) {}

std::future<void> ReaderBridge::show_records(std::vector<std::string> records,
                                             std::shared_ptr<const RunFlag> run,
                                             std::shared_ptr<Latest<SharedRecord>> messagebuffer) {
    return show_arrived(std::move(records), {}, std::move(run), std::move(messagebuffer));
}

std::future<void> ReaderBridge::show_arrived(std::vector<std::string> records,
                                             std::vector<std::int64_t> arrived_ms,
                                             std::shared_ptr<const RunFlag> run,
                                             std::shared_ptr<Latest<SharedRecord>> messagebuffer) {
    // Straight from the reader's thread: the plot's records do not wait for the console.
    if (const auto queue = plot_records_->get(); queue && run->is_set()) queue->push(records);
    auto batch = std::make_shared<Batch>();
    // The one copy of the latest record: from here on the console, the feed and the plot share it.
    batch->latest = std::make_shared<const std::string>(records.back());
    const bool timed = arrived_ms.size() == records.size();
    for (std::size_t first = 0; first < records.size(); first += chunk_records) {
        const std::size_t last = std::min(records.size(), first + chunk_records);
        const auto begin = records.begin() + static_cast<std::ptrdiff_t>(first);
        const auto end = records.begin() + static_cast<std::ptrdiff_t>(last);
        Chunk& chunk = batch->chunks.emplace_back();
        chunk.records.assign(std::make_move_iterator(begin), std::make_move_iterator(end));
        if (timed) {
            chunk.arrived_ms.assign(arrived_ms.begin() + static_cast<std::ptrdiff_t>(first),
                                    arrived_ms.begin() + static_cast<std::ptrdiff_t>(last));
        }
    }
    batch->run = std::move(run);
    batch->messagebuffer = std::move(messagebuffer);
    // The reader may end, and let go of this bridge, while the window still shows its last batch.
    return gui_->start([self = shared_from_this(), batch = std::move(batch)](
                           const GuiCall::Done& done) { self->show_batch(batch, 0, done); });
}

bool ReaderBridge::show_error(const std::string& text) {
    return show_error_with_reason(text, {});
}

bool ReaderBridge::show_error_with_reason(const std::string& text, const std::string& reason) {
    return gui_->call_and_wait([this, &text, &reason](const GuiCall::Done& done) {
        auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Error"),
                                    QString::fromStdString(text), QMessageBox::Ok, window_);
        // For a user who started the tool from the desktop and sees no standard output.
        box->setInformativeText(QString::fromStdString(reason));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::ApplicationModal);
        QObject::connect(box, &QMessageBox::finished, box, [done] { done(); });
        box->show();
    });
}

void ReaderBridge::show_device_state(DeviceState state, const std::string& port_name,
                                     std::shared_ptr<const RunFlag> run) {
    const QString path = path_text(port_name);
    QString text;
    switch (state) {
        case DeviceState::gone:
            text = QStringLiteral("Device gone: %1").arg(path);
            break;
        case DeviceState::waiting:
            text = QStringLiteral("Waiting for %1\u2026").arg(path);
            break;
        case DeviceState::back:
            text = QStringLiteral("Reconnected");
            break;
    }
    // A run that ended meanwhile has its line cleared by Pause: nothing of it comes back.
    gui_->start([status = status_, run = std::move(run), text](const GuiCall::Done& done) {
        if (run->is_set()) status->show_message(text);
        done();
    });
}

void ReaderBridge::show_batch(const std::shared_ptr<Batch>& batch, std::size_t chunk,
                              const GuiCall::Done& done) {
    QElapsedTimer slice;
    slice.start();
    for (; chunk < batch->chunks.size() && slice.elapsed() < slice_ms; ++chunk)
        add_text(batch->chunks[chunk], *batch->run);
    if (chunk < batch->chunks.size()) {
        // The rest once the window has drawn and answered what else waits: however much a
        // flood brings, no stall is longer than a slice.
        QMetaObject::invokeMethod(
            window_,
            [self = shared_from_this(), batch, chunk, done] {
                self->show_batch(batch, chunk, done);
            },
            Qt::QueuedConnection);
        return;
    }
    batch->messagebuffer->set(batch->latest);
    // A log on a disk slower than the device holds the reader back, and so the device, not the
    // window: the reader goes on once the log has room for its next batch.
    log_->when_room(done);
}

void ReaderBridge::add_text(const Chunk& chunk, const RunFlag& run) {
    if (!run.is_set()) return;
    console_->append_records(chunk.records, chunk.arrived_ms);
    if (autoscroll_->isChecked()) console_->scroll_to_end();
}

}  // namespace vantrel
