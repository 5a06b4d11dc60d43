#pragma once

#include <QFileIconProvider>
#include <QMimeDatabase>
#include <QObject>

namespace vantrel {

// The icons and type names of a file dialog's files, judged by their names alone. Qt's own
// provider reads a file whose name does not tell its type, on the GUI thread, to guess it from
// its content: in /proc that read can wait for ever (/proc/kmsg for root) and freeze the window.
// A QObject so that the dialog it serves owns it; made after the dialog's model, it goes after it.
class NameOnlyIconProvider : public QObject, public QFileIconProvider {
  public:
    explicit NameOnlyIconProvider(QObject* parent);

    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

  private:
    QMimeDatabase mime_types_;
};

}  // namespace vantrel
