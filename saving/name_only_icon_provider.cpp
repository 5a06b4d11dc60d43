/*
 * Gives a file dialog its icons and type names from a file's name alone, and leaves anything that
 * is not a plain file to Qt's own provider.
 */
#include "saving/name_only_icon_provider.h"

#include <QFileInfo>

namespace vantrel {

NameOnlyIconProvider::NameOnlyIconProvider(QObject* parent) : QObject(parent) {}

QIcon NameOnlyIconProvider::icon(const QFileInfo& info) const {
    // Folders, drives and links are told apart by their metadata, as Qt's provider does.
    if (!info.isFile()) return QFileIconProvider::icon(info);
    const QMimeType type =
        mime_types_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    // Tries the type's own themed icon, then its generic themed icon, and only when the theme has
    // neither does it fall back to Qt's plain file icon.
    return QIcon::fromTheme(
        type.iconName(), QIcon::fromTheme(type.genericIconName(), icon(QFileIconProvider::File)));
}

QString NameOnlyIconProvider::type(const QFileInfo& info) const {
    if (!info.isFile()) return QFileIconProvider::type(info);
    const QMimeType type =
        mime_types_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    // A type with no description is shown by its MIME name instead.
    return type.comment().isEmpty() ? type.name() : type.comment();
}

}  // namespace vantrel
