/*
 * append adds bytes to pending_ under the mutex and wakes the thread. write_all swaps pending_
 * into its own buffer, writes it with the lock released, then settles the count and the flags. The
 * thread ends once closing_ is set and nothing waits, or at the first failed write.
 */
#include "logging/log_writer.h"

#include <utility>

namespace vantrel {

LogWriter::LogWriter(const std::string& path, Listener listener, std::size_t limit)
    : file_(path),
      listener_(std::move(listener)),
      limit_(limit),
      thread_([this] { write_all(); }) {}

LogWriter::~LogWriter() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    handed_over_.notify_one();
    thread_.join();
}

bool LogWriter::append(std::string_view bytes) {
    bool full = false;
    {
        std::lock_guard lock(mutex_);
        // After a failure, bytes are dropped and true is returned, so a caller never waits for an
        // on_room that cannot come.
        if (failed_) return true;
        pending_.append(bytes);
        waiting_ += bytes.size();
        // told_full_ stays set until the thread sees waiting_ fall below the limit, so each append
        // until then returns false. With the 1 MiB default, one 1 MiB append already returns
        // false.
        if (waiting_ >= limit_) told_full_ = true;
        full = told_full_;
    }
    handed_over_.notify_one();
    return !full;
}

void LogWriter::write_all() {
    std::string writing;
    std::unique_lock lock(mutex_);
    for (;;) {
        handed_over_.wait(lock, [this] { return !pending_.empty() || closing_; });
        // pending_ can be empty here only when closing_ is set, so the destructor ends the thread
        // once all that was handed over is written.
        if (pending_.empty()) return;
        // The two buffers take turns, so that neither is allocated again for each write.
        writing.clear();
        std::swap(writing, pending_);
        lock.unlock();
        const std::string reason = file_.write(writing);
        lock.lock();
        // waiting_ counted the bytes being written until now, so append saw them as waiting.
        waiting_ -= writing.size();
        if (!reason.empty()) {
            failed_ = true;
            pending_.clear();
            pending_.shrink_to_fit();
            waiting_ = 0;
            told_full_ = false;
            lock.unlock();
            // The lock is released before each callback, so a callback may call append without a
            // deadlock.
            if (listener_.on_failure) listener_.on_failure(reason);
            return;
        }
        if (told_full_ && waiting_ < limit_) {
            told_full_ = false;
            lock.unlock();
            if (listener_.on_room) listener_.on_room();
            lock.lock();
        }
    }
}

}  // namespace vantrel
