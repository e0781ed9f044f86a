// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QIdentityProxyModel>
#include <QLocale>

// The file dialog's table of files as a Polish desktop shows it, whatever
// the user's locale: Qt writes sizes and dates in the system's language and
// takes the kind of a file from the system's file types, which Debian ships
// in English. A file's kind is "Plik" and its extension, as on Windows; a
// folder's is "Katalog", the word Qt's Polish dialog uses.
class PolishFileList : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override;

  private:
    const QLocale polish_{QLocale::Polish, QLocale::Poland};
};
