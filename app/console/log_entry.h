#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QWidget;

namespace vantrel {

class ConsoleLog;

// Options → "Log to File…": asks for a file and logs the console to it. While the log runs the
// entry is ticked and reads "Logging to PATH"; choosing it then ends the log. A log that cannot
// start, or that ends as a write fails, says why in a warning box over `window`.
class LogEntry : public QObject {
    Q_OBJECT
  public:
    // The entry goes at the end of `menu`; `log` and `window` outlive it.
    LogEntry(QMenu* menu, ConsoleLog* log, QWidget* window);

    // Logs to `path` at once, as if it had been chosen in the dialog.
    void log_to(const QString& path);
    QAction* action() const { return action_; }

  private:
    void choose();
    void show_state();
    void tell(const QString& text, const QString& reason);

    ConsoleLog* log_;
    QWidget* window_;
    QAction* action_;
};

}  // namespace vantrel
