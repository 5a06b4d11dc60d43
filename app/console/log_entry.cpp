/*
 * Adds a checkable menu item that starts or stops a ConsoleLog and shows whether it runs. A click
 * stops a running log, or else opens a save dialog whose chosen path goes to log_to. The tick and
 * the text are refreshed from running_changed, and start errors and write failures are reported in
 * warning boxes opened with open(), which returns at once.
 */
#include "console/log_entry.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QWidget>

#include "console/console_log.h"
#include "saving/save_dialog.h"

namespace vantrel {

namespace {
const QString idle_text = QStringLiteral("Log to File\u2026");
}  // namespace

LogEntry::LogEntry(QMenu* menu, ConsoleLog* log, QWidget* window)
    : QObject(menu), log_(log), window_(window), action_(menu->addAction(idle_text)) {
    action_->setObjectName(QStringLiteral("log_to_file"));
    action_->setCheckable(true);
    // The tick follows the log, not the click: a click asks, and the log answers.
    connect(action_, &QAction::triggered, this, [this] {
        // The click has already flipped the tick; this sets it back to the log's actual state
        // until running_changed reports a change.
        show_state();
        if (log_->is_running()) {
            log_->stop();
        } else {
            choose();
        }
    });
    connect(log_, &ConsoleLog::running_changed, this, &LogEntry::show_state);
    connect(log_, &ConsoleLog::failed, this, [this](const QString& path, const QString& reason) {
        tell(tr("Logging stopped: could not write to %1").arg(path), reason);
    });
}

void LogEntry::log_to(const QString& path) {
    const QString reason = log_->start(path);
    // An empty reason means the log started.
    if (!reason.isEmpty()) tell(tr("Could not log to %1").arg(path), reason);
}

void LogEntry::choose() {
    QFileDialog* dialog =
        new_save_dialog(window_, tr("Log to File"), tr("Text files (*.txt);;All files (*)"));
    dialog->setObjectName(QStringLiteral("log_dialog"));
    // Deleted when closed, so each choice makes a new dialog and none piles up.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // A file there already is added to, not replaced: nothing to confirm.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setLabelText(QFileDialog::Accept, tr("Log"));
    connect(dialog, &QFileDialog::fileSelected, this, &LogEntry::log_to);
    dialog->open();
}

void LogEntry::show_state() {
    const bool running = log_->is_running();
    action_->setChecked(running);
    // An ampersand in the path is shown, not taken for a shortcut's mark.
    QString path = log_->path();
    // Example: "a&b.txt" becomes "a&&b.txt", which the menu shows as "a&b.txt".
    path.replace(QLatin1Char('&'), QStringLiteral("&&"));
    action_->setText(running ? tr("Logging to %1").arg(path) : idle_text);
}

void LogEntry::tell(const QString& text, const QString& reason) {
    auto* box =
        new QMessageBox(QMessageBox::Warning, QStringLiteral("Error"),
                        QStringLiteral("%1: %2").arg(text, reason), QMessageBox::Ok, window_);
    box->setObjectName(QStringLiteral("log_error"));
    // Opened with open() and deleted on close, so the report neither blocks the caller nor
    // outlives its use.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

}  // namespace vantrel
