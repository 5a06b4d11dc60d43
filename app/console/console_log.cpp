/*
 * Feeds every line the console completes to a LogWriter, as the text Save would write. The writer
 * reports from its own thread through a Listener; each report is posted to this object's thread
 * and dropped if generation_ has moved on since its log started. When append refuses text, full_
 * is set, and callbacks given to when_room queue until the writer reports room, the log ends or
 * another starts. start, stop and a failed write all tear down through end().
 */
#include "console/console_log.h"

#include <utility>

#include "console/path_text.h"
#include "logging/append_file_error.h"
#include "logging/log_writer.h"
#include "view/console_view.h"

namespace vantrel {

ConsoleLog::ConsoleLog(ConsoleView* console, QObject* parent) : QObject(parent), console_(console) {
    connect(console_, &ConsoleView::lines_added, this, &ConsoleLog::log_new_lines);
}

ConsoleLog::~ConsoleLog() {
    // Joined here, while the reports the writer posts can still find this object.
    writer_.reset();
}

QString ConsoleLog::start(const QString& path) {
    end();
    // end() has already bumped the count; this bump names the new log, so its reports match only
    // while it runs.
    const std::uint64_t generation = ++generation_;
    // The writer's reports come from its thread; they are handled on this one, and those of an
    // earlier log are let go.
    LogWriter::Listener listener{
        [this, generation] {
            QMetaObject::invokeMethod(
                this,
                [this, generation] {
                    if (generation != generation_) return;
                    // The writer has room again: the queued callbacks run, and later ones given to
                    // when_room run at once.
                    full_ = false;
                    release();
                },
                Qt::QueuedConnection);
        },
        [this, generation](const std::string& reason) {
            QMetaObject::invokeMethod(
                this,
                [this, generation, reason = QString::fromStdString(reason)] {
                    if (generation != generation_) return;
                    // Copied first, as end() clears path_.
                    const QString path = path_;
                    end();
                    emit running_changed();
                    emit failed(path, reason);
                },
                Qt::QueuedConnection);
        }};
    try {
        writer_ = std::make_unique<LogWriter>(path_bytes(path), std::move(listener));
    } catch (const AppendFileError& error) {
        // Signalled even on failure, as end() may have stopped a log that was running.
        emit running_changed();
        return QString::fromStdString(error.what());
    }
    path_ = path;
    // The last line is still open, so logging starts with it: once it is complete, it and each
    // later line are written.
    next_line_ = console_->content().line_count() - 1;
    emit running_changed();
    return {};
}

void ConsoleLog::stop() {
    if (!writer_) return;
    end();
    emit running_changed();
}

void ConsoleLog::end() {
    // Reports still queued from the ending writer no longer match and are dropped.
    ++generation_;
    writer_.reset();
    path_.clear();
    full_ = false;
    release();
}

void ConsoleLog::when_room(std::function<void()> then) {
    if (!full_) {
        then();
        return;
    }
    waiting_for_room_.push_back(std::move(then));
}

void ConsoleLog::log_new_lines() {
    const std::size_t whole = console_->content().line_count() - 1;
    if (!writer_ || whole == next_line_) return;
    const std::string text = console_->saved_text(next_line_, whole);
    next_line_ = whole;
    // full_ stays set until the writer reports room or the log ends.
    if (!writer_->append(text)) full_ = true;
}

void ConsoleLog::release() {
    // What runs may start another wait.
    for (auto& then : std::exchange(waiting_for_room_, {}))
        then();
}

}  // namespace vantrel
