#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "history_file.h"
#include "main_window.h"
#include "port_list.h"
#include "print_line.h"

int main(int argc, char* argv[]) {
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
    // Closing the window ends the process at once: the reader and the plot feed are daemons and
    // are not waited for, and nothing may run destructors under their feet.
    QObject::connect(&window, &vantrel::MainWindow::close_requested, [] {
        std::cout.flush();
        std::fflush(nullptr);
        std::_Exit(EXIT_SUCCESS);
    });
    window.show();
    return QApplication::exec();
}
