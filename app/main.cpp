#include <QApplication>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "console/command_line.h"
#include "console/main_window.h"
#include "console/path_text.h"
#include "console/port_list.h"
#include "diagnostics/print_line.h"
#include "history/history_file.h"
#include "sending/line_ending_file.h"

int main(int argc, char* argv[]) {
    // A write past the file size limit (ulimit -f) fails with EFBIG, which Save and the log
    // report as they report a full disk, instead of ending the tool.
    std::signal(SIGXFSZ, SIG_IGN);
    // Read before the application object is made, which needs a display: --help and --version
    // work in a shell without one, and at build time.
    // As path_text reads them, so that a --port path gets to the device as the bytes it was.
    QStringList arguments;
    for (int k = 0; k < argc; ++k)
        arguments << vantrel::path_text(argv[k]);
    const vantrel::CommandLine line = vantrel::parse_command_line(arguments);
    switch (line.action) {
        case vantrel::CommandLine::Action::help:
            vantrel::print_lines(std::cout, vantrel::command_line_help().toStdString());
            return EXIT_SUCCESS;
        case vantrel::CommandLine::Action::version:
            vantrel::print_line(std::cout, "vantrel-serial-tool " VANTREL_VERSION);
            return EXIT_SUCCESS;
        case vantrel::CommandLine::Action::usage_error:
            vantrel::print_line(std::cerr, "vantrel-serial-tool: " + line.error.toStdString());
            vantrel::print_lines(std::cerr, vantrel::command_line_help().toStdString());
            return 2;
        case vantrel::CommandLine::Action::start:
            break;
    }

    QApplication app(argc, argv);
    vantrel::MainWindow window(vantrel::scan_serial_ports);
    if (const auto path =
            vantrel::history_path(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"))) {
        window.keep_history_in(*path);
    } else {
        vantrel::print_line(std::cout,
                            "cannot keep the command history: neither XDG_STATE_HOME nor HOME "
                            "gives a place for it");
    }
    if (const auto path =
            vantrel::line_ending_path(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"))) {
        window.keep_line_ending_in(*path);
    }
    // Closing the window ends the process at once: the reader and the plot feed are daemons and
    // are not waited for, and nothing may run destructors under their feet.
    QObject::connect(&window, &vantrel::MainWindow::close_requested, [] {
        std::cout.flush();
        std::fflush(nullptr);
        std::_Exit(EXIT_SUCCESS);
    });
    window.show();
    // From the main loop, once the window is up, as the user's own clicks would come.
    QTimer::singleShot(0, &window, [&window, &line] { vantrel::apply_command_line(window, line); });
    return QApplication::exec();
}
