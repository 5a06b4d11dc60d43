#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <functional>

#include "model/shown_history.h"

class QWidget;

namespace vantrel {

// The canvas's context menu: "Save Image…", "Copy Image" and "Export Data…". The picture is
// taken as the menu opens, read-out and all; the data as Export Data is chosen, before the file
// dialog takes its time.
class CanvasMenu : public QObject {
    Q_OBJECT
  public:
    // `shown` gives what the curves show at the time it is called.
    CanvasMenu(QWidget* canvas, std::function<ShownHistory()> shown);

    // The canvas as it is shown, at its screen's pixel ratio.
    QImage picture() const;

    // These write their file whole or not at all; a failure is shown in a message box with
    // its reason, and gives false.
    bool save_image(const QImage& picture, const QString& path);
    void copy_image(const QImage& picture);
    bool export_data(const ShownHistory& shown, const QString& path);

  private:
    void open(const QPoint& at);
    QString ask_path(const QString& title, const QString& name, const QString& filter,
                     const QString& suffix);
    void report(const QString& path, const QString& reason);

    QWidget* canvas_;
    std::function<ShownHistory()> shown_;
};

}  // namespace vantrel
