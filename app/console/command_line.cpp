/*
 * Turns the process's arguments into a CommandLine, gives the help text, and applies a CommandLine
 * to a main window. Parser holds every option and registers them all, so parse_command_line and
 * command_line_help work from the same option set, each building its own. Parsing stops at the
 * first usage error (a parser error, a stray positional argument, an unknown line ending or plot
 * format) and returns it with its message. Help and version only set the action; the values after
 * them are still read. apply_command_line then runs on a made window, setting fields and options
 * before it presses Run and Open Plot.
 */
#include "console/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include "console/device_controls.h"
#include "console/main_window.h"
#include "console/plot_bridge.h"

namespace vantrel {
namespace {

// The options in one place, for parsing and for the help text alike.
struct Parser {
    QCommandLineParser parser;
    QCommandLineOption port{
        QStringLiteral("port"),
        QStringLiteral("Put PATH, a serial port's device, into the Port field."),
        QStringLiteral("PATH")};
    QCommandLineOption baud{QStringLiteral("baud"),
                            QStringLiteral("Put RATE into the Baudrate field."),
                            QStringLiteral("RATE")};
    QCommandLineOption line_ending{
        QStringLiteral("line-ending"),
        QStringLiteral("Choose what Return adds to the text it sends: none, lf (\"\\n\"), cr "
                       "(\"\\r\") or crlf (\"\\r\\n\"). The choice is kept for the next "
                       "start."),
        QStringLiteral("ENDING")};
    QCommandLineOption hex_send{
        QStringLiteral("hex-send"),
        QStringLiteral("Tick Options > Send as Hex: Return sends the bytes a text such as "
                       "\"48 65 6c 0d\" stands for.")};
    QCommandLineOption log{
        QStringLiteral("log"),
        QStringLiteral("Log the console to FILE, as Options > Log to File... does: every line "
                       "shown is added to the file's end."),
        QStringLiteral("FILE")};
    QCommandLineOption timestamps{
        QStringLiteral("timestamps"),
        QStringLiteral("Tick Options > Timestamps: each line's arrival time is shown left of "
                       "it, and saved in front of it.")};
    QCommandLineOption show_sent{
        QStringLiteral("show-sent"),
        QStringLiteral("Tick Options > Show Sent: what is sent is shown in the console too, as "
                       "lines of its own in another colour.")};
    QCommandLineOption run{QStringLiteral("run"), QStringLiteral("Press Run.")};
    QCommandLineOption plot{QStringLiteral("plot"), QStringLiteral("Press Open Plot.")};
    QCommandLineOption reconnect{
        QStringLiteral("reconnect"),
        QStringLiteral("Tick Options > Reconnect: a device that goes away during a run is waited "
                       "for, and read on once it is back.")};
    QCommandLineOption no_dtr{
        QStringLiteral("no-dtr"),
        QStringLiteral("Untick Options > DTR: DTR is dropped once the port is open.")};
    QCommandLineOption no_rts{
        QStringLiteral("no-rts"),
        QStringLiteral("Untick Options > RTS: RTS is dropped once the port is open.")};
    QCommandLineOption every_record{
        QStringLiteral("every-record"),
        QStringLiteral("Tick Every record in the plot window when it opens: each record the "
                       "device sends becomes a sample of its own, not only the latest one at "
                       "each tick.")};
    QCommandLineOption plot_format{
        QStringLiteral("plot-format"),
        QStringLiteral("Choose how plot windows read each record (their Format): 'lines' of "
                       "label: value (as always), label:value 'pairs' on a line, or numbers in "
                       "'columns', separated by commas, spaces or tabs."),
        QStringLiteral("NAME")};
    // Both -h and --help name this one option.
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Show this help and end.")};
    QCommandLineOption version{QStringLiteral("version"),
                               QStringLiteral("Show the version and end.")};

    Parser() {
        parser.setApplicationDescription(
            QStringLiteral("A serial terminal with a live plotter.\n"
                           "The options fill the main window's fields and set its options, then "
                           "press\nRun and Open Plot, as the user would; without them the window "
                           "starts as always."));
        // The help text lists the options in the order they are added here, not in the order they
        // are declared.
        parser.addOptions({port, baud, log, run, plot, reconnect, no_dtr, no_rts, line_ending,
                           hex_send, timestamps, show_sent, every_record, plot_format, help,
                           version});
    }
};

}  // namespace

// Like QCommandLineParser::parse, this takes the first element as the program's name and skips it.
CommandLine parse_command_line(const QStringList& arguments) {
    Parser p;
    CommandLine line;
    // Fails on an unknown option or one missing its value, such as a trailing "--baud" with no
    // RATE.
    if (!p.parser.parse(arguments)) {
        line.action = CommandLine::Action::usage_error;
        line.error = p.parser.errorText();
        return line;
    }
    // "vantrel-serial-tool COM3" ends here with "Unexpected argument 'COM3'."; only the first
    // stray argument is named.
    if (const QStringList extra = p.parser.positionalArguments(); !extra.isEmpty()) {
        line.action = CommandLine::Action::usage_error;
        line.error = QStringLiteral("Unexpected argument '%1'.").arg(extra.front());
        return line;
    }
    // Help wins when both help and version are given. Neither returns, so a bad --line-ending or
    // --plot-format given with them still turns the action into usage_error.
    if (p.parser.isSet(p.help)) {
        line.action = CommandLine::Action::help;
    } else if (p.parser.isSet(p.version)) {
        line.action = CommandLine::Action::version;
    }
    if (p.parser.isSet(p.port)) line.port = p.parser.value(p.port);
    if (p.parser.isSet(p.baud)) line.baud = p.parser.value(p.baud);
    if (p.parser.isSet(p.log)) line.log = p.parser.value(p.log);
    if (p.parser.isSet(p.line_ending)) {
        const QString name = p.parser.value(p.line_ending);
        // The optional is empty for any name but none, lf, cr or crlf.
        line.line_ending = line_ending_named(name.toStdString());
        if (!line.line_ending) {
            line.action = CommandLine::Action::usage_error;
            line.error =
                QStringLiteral("'%1' is no line ending: give none, lf, cr or crlf.").arg(name);
            return line;
        }
    }
    line.hex_send = p.parser.isSet(p.hex_send);
    line.timestamps = p.parser.isSet(p.timestamps);
    line.show_sent = p.parser.isSet(p.show_sent);
    line.run = p.parser.isSet(p.run);
    line.plot = p.parser.isSet(p.plot);
    line.reconnect = p.parser.isSet(p.reconnect);
    // DTR and RTS stay on unless their --no- option is given.
    line.dtr = !p.parser.isSet(p.no_dtr);
    line.rts = !p.parser.isSet(p.no_rts);
    line.every_record = p.parser.isSet(p.every_record);
    if (p.parser.isSet(p.plot_format)) {
        // The UTF-8 bytes are kept in `name` so that the string_view below points into storage
        // that outlives the lookup.
        const QByteArray name = p.parser.value(p.plot_format).toUtf8();
        const std::optional<PlotFormat> format =
            plot_format_named(std::string_view(name.constData(), name.size()));
        if (!format) {
            line.action = CommandLine::Action::usage_error;
            // The message quotes the value as typed, not its UTF-8 bytes.
            line.error = QStringLiteral("Unknown plot format '%1': lines, pairs or columns.")
                             .arg(p.parser.value(p.plot_format));
            return line;
        }
        line.plot_format = *format;
    }
    return line;
}

QString command_line_help() {
    Parser p;
    // Qt's first line names the program from the application object, which is not made yet.
    const QString text = p.parser.helpText();
    return QStringLiteral(
               "Usage: vantrel-serial-tool [--port PATH] [--baud RATE] [--run] [--plot]\n") +
           text.mid(text.indexOf(QLatin1Char('\n')) + 1);
}

void apply_command_line(MainWindow& window, const CommandLine& line) {
    if (line.port) window.fill_port(*line.port);
    if (line.baud) window.fill_baudrate(*line.baud);
    if (line.reconnect) window.device_controls().set_reconnect(true);
    if (!line.dtr) window.device_controls().set_dtr(false);
    if (!line.rts) window.device_controls().set_rts(false);
    if (line.line_ending) window.choose_line_ending(*line.line_ending);
    if (line.hex_send) window.tick_send_as_hex();
    if (line.every_record) window.plot_bridge().set_every_record(true);
    // The log starts before Run is pressed, so it begins with the lines the run adds.
    if (line.log) window.log_to(*line.log);
    // Set every time: without --plot-format this passes the default, lines.
    window.plot_bridge().set_plot_format(line.plot_format);
    if (line.timestamps) window.check_timestamps();
    if (line.show_sent) window.check_show_sent();
    // Run and Open Plot come last, after every field and option above is set.
    if (line.run) window.press_run();
    if (line.plot) window.press_open_plot();
}

}  // namespace vantrel
