/*
 * Gives a canvas widget a context menu for saving or copying its picture and exporting the shown
 * data as CSV. A right click runs open, which grabs the canvas before the menu shows, waits for a
 * choice and runs it, asking for a path through a save dialog where one is needed. Images are
 * encoded to PNG in memory and then written through WholeFile, which is opened, written and
 * committed in that order; the CSV export streams its pieces through the same steps. Each failure
 * goes to report, which shows a warning box over the canvas's window. The menu object has the
 * canvas as its Qt parent and is deleted with it.
 */
#include "widget/canvas_menu.h"

#include <QBuffer>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMenu>
#include <QMessageBox>
#include <QWidget>
#include <memory>
#include <new>

#include "model/history_csv.h"
#include "saving/save_dialog.h"
#include "saving/whole_file.h"

namespace vantrel {

// With the canvas as QObject parent, the menu object needs no owner of its own: the caller may
// create it with new and keep no pointer.
CanvasMenu::CanvasMenu(QWidget* canvas, std::function<ShownHistory()> shown)
    : QObject(canvas), canvas_(canvas), shown_(std::move(shown)) {
    // With CustomContextMenu, a right click emits customContextMenuRequested with the position in
    // canvas coordinates instead of calling contextMenuEvent.
    canvas_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(canvas_, &QWidget::customContextMenuRequested, this, &CanvasMenu::open);
}

QImage CanvasMenu::picture() const {
    return canvas_->grab().toImage();
}

bool CanvasMenu::save_image(const QImage& picture, const QString& path) {
    // Encoded first, so that the file is written as the data is, and a failure of either is
    // told in its own words.
    QByteArray png;
    QBuffer buffer(&png);
    // The buffer writes into `png`; nothing touches the disk until the encoding has succeeded.
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(picture)) {
        report(path, writer.errorString());
        return false;
    }
    WholeFile file(path);
    // Each step runs only when the one before it succeeded, so a failed open never writes and a
    // failed write never commits; all three failures are reported from file.reason().
    if (file.open() && file.write(std::string_view(png.constData(), png.size())) && file.commit()) {
        return true;
    }
    report(path, file.reason());
    return false;
}

void CanvasMenu::copy_image(const QImage& picture) {
    QGuiApplication::clipboard()->setImage(picture);
}

bool CanvasMenu::export_data(const ShownHistory& shown, const QString& path) {
    WholeFile file(path);
    if (file.open() &&
        write_history_csv(shown, [&file](std::string_view piece) { return file.write(piece); }) &&
        file.commit()) {
        return true;
    }
    report(path, file.reason());
    return false;
}

void CanvasMenu::open(const QPoint& at) {
    // Taken before the menu covers anything, with the read-out if it is shown.
    const QImage shot = picture();
    QMenu menu(canvas_);
    QAction* save = menu.addAction(QStringLiteral("Save Image…"));
    QAction* copy = menu.addAction(QStringLiteral("Copy Image"));
    QAction* data = menu.addAction(QStringLiteral("Export Data…"));
    // exec runs its own event loop until the menu closes and gives null when it is dismissed,
    // which matches none of the three actions.
    QAction* chosen = menu.exec(canvas_->mapToGlobal(at));
    if (chosen == save) {
        const QString path = ask_path("Save Image", "plot.png", "PNG images (*.png)", "png");
        if (!path.isEmpty()) save_image(shot, path);
    } else if (chosen == copy) {
        copy_image(shot);
    } else if (chosen == data) {
        ShownHistory shown;
        // shown_ copies the history and may run out of memory; the empty path makes report show
        // the reason alone.
        try {
            // Taken before ask_path, so the export holds what was on screen when the action was
            // chosen, not when the dialog closed.
            shown = shown_();
        } catch (const std::bad_alloc&) {
            report(QString(), "Not enough memory for a copy of the history.");
            return;
        }
        const QString path = ask_path("Export Data", "plot.csv", "CSV files (*.csv)", "csv");
        if (!path.isEmpty()) export_data(shown, path);
    }
}

QString CanvasMenu::ask_path(const QString& title, const QString& name, const QString& filter,
                             const QString& suffix) {
    // new_save_dialog hands over the dialog; the unique_ptr deletes it on either return.
    const std::unique_ptr<QFileDialog> dialog(new_save_dialog(canvas_->window(), title, filter));
    dialog->setDefaultSuffix(suffix);
    dialog->selectFile(name);
    // Cancel, or an accept with no file, gives an empty path, which every caller treats as nothing
    // to do.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
        return QString();
    }
    return dialog->selectedFiles().front();
}

void CanvasMenu::report(const QString& path, const QString& reason) {
    // An empty path marks a failure not tied to a file, such as the out-of-memory case in open.
    const QString text =
        path.isEmpty() ? reason : QStringLiteral("Could not write %1: %2").arg(path, reason);
    QMessageBox::warning(canvas_->window(), "Error", text);
}

}  // namespace vantrel
