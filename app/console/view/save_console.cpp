/*
 * Asks for a file through a save dialog and, once a path is chosen, writes every line of the
 * console there. If the write fails, a warning gives the reason. Both windows open without
 * blocking and delete themselves when closed.
 */
#include "view/save_console.h"

#include <QFileDialog>
#include <QMessageBox>

#include "saving/save_dialog.h"
#include "view/console_view.h"
#include "view/text_file.h"

namespace vantrel {

void save_console_as(ConsoleView& view) {
    QFileDialog* dialog = new_save_dialog(&view, QObject::tr("Save Console As"),
                                          QObject::tr("Text files (*.txt);;All files (*)"));
    dialog->setObjectName(QStringLiteral("save_dialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The text is taken when the file is chosen: what the console shows then is what is saved.
    QObject::connect(dialog, &QFileDialog::fileSelected, &view, [&view](const QString& path) {
        const QString reason =
            write_text_file(path, view.saved_text(0, view.content().line_count()));
        // An empty reason means the write succeeded.
        if (reason.isEmpty()) return;
        auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Error"),
                                    QObject::tr("Could not save to %1: %2").arg(path, reason),
                                    QMessageBox::Ok, &view);
        box->setObjectName(QStringLiteral("save_error"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    });
    dialog->open();
}

}  // namespace vantrel
