// The plotter on its own: a window with a Plot fed by synthetic sine series.
#include <QApplication>
#include <QCommandLineParser>
#include <QWidget>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "diagnostics/print_line.h"
#include "handover/record_queue.h"
#include "model/demo_feed.h"
#include "periodics/periodic_sleeper.h"
#include "widget/plot.h"

namespace {

// Returns the exit status when the command line ends the program before its window opens. Read
// before the application object, which needs a display, is made.
std::optional<int> handle_command_line(int argc, char** argv) {
    QStringList arguments;
    for (int k = 0; k < argc; ++k)
        arguments << QString::fromLocal8Bit(argv[k]);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The live plotter on its own, fed with five synthetic sine series."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and end."));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Show the version and end."));
    parser.addOptions({help, version});
    // Qt's first line names the program from the application object, which is not made yet.
    const QString help_text = parser.helpText();
    const std::string usage = "Usage: vantrel-plot-demo [--help] [--version]\n" +
                              help_text.mid(help_text.indexOf(QLatin1Char('\n')) + 1).toStdString();

    const bool parsed = parser.parse(arguments);
    if (!parsed || !parser.positionalArguments().isEmpty()) {
        const QString error =
            parsed
                ? QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments()[0])
                : parser.errorText();
        vantrel::print_line(std::cerr, "vantrel-plot-demo: " + error.toStdString());
        vantrel::print_lines(std::cerr, usage);
        return 2;
    }
    if (parser.isSet(help)) {
        vantrel::print_lines(std::cout, usage);
        return EXIT_SUCCESS;
    }
    if (parser.isSet(version)) {
        vantrel::print_line(std::cout, "vantrel-plot-demo " VANTREL_VERSION);
        return EXIT_SUCCESS;
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    // A write past the file size limit (ulimit -f) fails with EFBIG, which Save Image and Export
    // Data report, instead of ending the demo.
    std::signal(SIGXFSZ, SIG_IGN);
    if (const auto status = handle_command_line(argc, argv)) return *status;
    QApplication app(argc, argv);
    QWidget window;
    auto* plot = new vantrel::Plot(&window);

    // The feed holds the plot's inbox and record queue, never the widget, so it cannot reach a
    // destroyed plot. Each message is also a record, for "Every record".
    vantrel::DemoFeed feed;
    const std::shared_ptr<vantrel::PlotInbox> inbox = plot->inbox();
    const std::shared_ptr<vantrel::RecordQueue> records = plot->records();
    vantrel::PeriodicSleeper senddata(
        [inbox, records, &feed] {
            std::string message = feed.next_message();
            records->push({&message, 1});
            inbox->set(std::move(message));
        },
        0.01);

    window.show();
    app.exec();
    // No call of the task after this, so `feed` may go before the runner's thread ends.
    senddata.stop();
    return 0;
}
