#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "main_window.h"
#include "port_list.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    vantrel::MainWindow window(vantrel::scan_serial_ports);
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
