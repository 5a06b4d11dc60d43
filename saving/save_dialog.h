#pragma once

#include <QString>

class QFileDialog;
class QWidget;

namespace vantrel {

// Qt's file dialog, asking where to save, with its files judged by their names alone (so that
// listing /proc cannot freeze the window). `parent` owns it.
QFileDialog* new_save_dialog(QWidget* parent, const QString& title, const QString& filter);

}  // namespace vantrel
