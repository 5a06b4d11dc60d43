#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "model/plot_format.h"
#include "sending/line_ending.h"

namespace vantrel {

class MainWindow;

// What the tool is asked to do by its command line:
//   vantrel-serial-tool [--port PATH] [--baud RATE] [--run] [--plot], and the options that tick
//   items of the Options menu (--timestamps, --show-sent)
struct CommandLine {
    enum class Action { start, help, version, usage_error };
    Action action = Action::start;
    std::optional<QString> port;
    // Taken as typed: Run judges it, as it judges a rate typed into the field.
    std::optional<QString> baud;
    // The file to log the console to, as a path_text.
    std::optional<QString> log;
    bool timestamps = false;
    bool show_sent = false;
    bool run = false;
    bool plot = false;
    // Options → Reconnect, DTR and RTS, set before Run.
    bool reconnect = false;
    bool dtr = true;
    bool rts = true;
    // The line ending beside the send field and Options → Send as Hex, chosen before Run.
    std::optional<LineEnding> line_ending;
    bool hex_send = false;
    // Plot windows start with "Every record" ticked.
    bool every_record = false;
    // How plot windows read records (--plot-format lines, pairs or columns).
    PlotFormat plot_format = PlotFormat::lines;
    // What is wrong, for usage_error.
    QString error;
};

// `arguments` as the process got them, the program's name first. Needs no application object,
// so that --help works without a display.
CommandLine parse_command_line(const QStringList& arguments);

// The text of --help, and of the usage shown on standard error after an error.
QString command_line_help();

// Fills the fields, sets the options and starts the log, then presses Run and Open Plot, as the
// user would in that order (a plot window then starts with "Every record" ticked if asked).
// Without options it does nothing.
void apply_command_line(MainWindow& window, const CommandLine& line);

}  // namespace vantrel
