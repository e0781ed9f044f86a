// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/QtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool InstallPolishQtTexts(const QString &folder) {
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return false;
    // Owned by the application, which outlives every window that shows the texts.
    auto *translator = new QTranslator(application);
    // qtbase holds the texts of the dialogs and menus the widgets bring.
    if (!translator->load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"),
                          QStringLiteral("_"), folder) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

QString QtTranslationsFolder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}
