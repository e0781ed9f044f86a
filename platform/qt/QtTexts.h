// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// Qt's own texts, those of its file dialogs and of the text fields'
// right-click menu, in Polish, as every caption of the program is, whatever
// the user's locale. Needs the application object; the catalogue comes from
// FOLDER (Qt's translations: Debian's qt6-translations-l10n). Returns false
// and changes nothing when the catalogue is missing or unreadable: Qt then
// speaks English.
bool InstallPolishQtTexts(const QString &folder);

// The folder Qt's own catalogues are installed in.
QString QtTranslationsFolder();
