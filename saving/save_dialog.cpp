#include "saving/save_dialog.h"

#include <QFileDialog>

#include "saving/name_only_icon_provider.h"

namespace vantrel {

QFileDialog* new_save_dialog(QWidget* parent, const QString& title, const QString& filter) {
    auto* dialog = new QFileDialog(parent, title, QString(), filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // Set before the event loop runs again: the dialog's model asks its provider about the files
    // of a folder only once their listing comes back to the GUI thread.
    dialog->setIconProvider(new NameOnlyIconProvider(dialog));
    return dialog;
}

}  // namespace vantrel
