// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/DesktopSettings.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSettings>

namespace {

// A device, not a folder: nothing can be made under it, by root either.
const QString kNowhere = QStringLiteral("/dev/null");

} // namespace

void TakeNoDesktopSettings() {
    // Otherwise a desktop named GNOME, XFCE or MATE loads the GTK theme
    // where it is installed: another toolkit on the accessibility bus, the
    // GTK file chooser, and GTK's settings written to the user's folder.
    QGuiApplication::setDesktopSettingsAware(false);
    // Neither GTK's chooser nor the desktop portal's, whichever theme
    // still comes in.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // Qt's file dialog keeps its folders, history and view in the user's
    // QtProject.conf, shared by every Qt program. The program keeps no
    // settings: it neither writes that file nor starts where others left it,
    // nor where the system's copy says.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, kNowhere);
}
