#pragma once

#include <QObject>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vantrel {

class ConsoleView;
class LogWriter;

// The console's log: while it runs, every line the console shows from then on is added to the
// end of a file as Save writes it, by a writer on a thread of its own. The file is never emptied.
// A write that fails ends the log and says why; the console goes on as before.
class ConsoleLog : public QObject {
    Q_OBJECT
  public:
    ConsoleLog(ConsoleView* console, QObject* parent);
    // Writes what waits, as stop() does.
    ~ConsoleLog() override;

    // Ends the log that runs, then logs to `path`: gives why the file cannot be opened, or an
    // empty string.
    QString start(const QString& path);
    // Writes all that waits, then ends the log. Nothing waits for long: the writer keeps little
    // (see when_room).
    void stop();
    bool is_running() const { return writer_ != nullptr; }
    // The file logged to while it runs.
    const QString& path() const { return path_; }

    // Has `then` called once the writer keeps little enough to be given more: at once, unless a
    // disk slower than the device has let it fall behind. What shows the device's records waits
    // on this, and so does the device, instead of the log growing without bound.
    void when_room(std::function<void()> then);

  signals:
    // Started or ended.
    void running_changed();
    // The log ended as a write to `path` failed, for the system's `reason`.
    void failed(const QString& path, const QString& reason);

  private:
    void log_new_lines();
    void end();
    // Runs what waits for room.
    void release();

    ConsoleView* console_;
    std::unique_ptr<LogWriter> writer_;
    QString path_;
    std::size_t next_line_ = 0;  // the first line not logged yet
    bool full_ = false;
    std::vector<std::function<void()>> waiting_for_room_;
    // Tells the writer's reports apart from those of a log ended before.
    std::uint64_t generation_ = 0;
};

}  // namespace vantrel
