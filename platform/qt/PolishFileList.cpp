// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/PolishFileList.h"

#include <QFileInfo>
#include <QFileSystemModel>

namespace {

// The columns of Qt's file system model.
enum Column { kSize = 1, kKind = 2, kModified = 3 };

// Expects an index of the source model, not of the proxy. Only what follows the last dot counts:
// "a.tar.gz" gives "Plik GZ".
QString KindOf(const QFileSystemModel &files, const QModelIndex &file) {
    if (files.isDir(file))
        return QStringLiteral("Katalog");
    const QString extension = files.fileInfo(file).suffix();
    return extension.isEmpty() ? QStringLiteral("Plik")
                               : QStringLiteral("Plik ") + extension.toUpper();
}

} // namespace

QVariant PolishFileList::data(const QModelIndex &index, int role) const {
    const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
    // Icons, alignment and the other roles pass through unchanged, as does everything when the
    // source is unset or of another type, since the cast then gives null.
    if (role != Qt::DisplayRole || !files)
        return QIdentityProxyModel::data(index, role);
    // The file system model answers only for its own indexes, so the proxy's must be mapped before
    // it is asked.
    const QModelIndex file = mapToSource(index);
    switch (index.column()) {
    case kSize:
        return files->isDir(file) ? QString() : polish_.formattedDataSize(files->size(file));
    case kKind:
        return KindOf(*files, file);
    case kModified:
        return polish_.toString(files->lastModified(file), QLocale::ShortFormat);
    default:
        return QIdentityProxyModel::data(index, role);
    }
}
