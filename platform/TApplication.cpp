// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/TApplication.h"

#include "platform/Dialogs.h"
#include "platform/TForm.h"
#include "platform/qt/Accessibility.h"
#include "platform/qt/DesktopSettings.h"
#include "platform/qt/IconFile.h"
#include "platform/qt/Look.h"
#include "platform/qt/PlatformChoice.h"
#include "platform/qt/QtTexts.h"
#include "platform/qt/ScreenDialogs.h"
#include "platform/qt/ScreenText.h"
#include "platform/qt/WindowTitles.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Qt keeps references to these for the life of the process. Qt's own
// generic theme, whatever theme the desktop or QT_QPA_PLATFORMTHEME names:
// the look is the program's own, and another theme brings only its
// toolkit's dialogs and settings.
char programName[] = "korvatin";
char themeOption[] = "-platformtheme";
char genericTheme[] = "generic";
char *arguments[] = {programName, themeOption, genericTheme, nullptr};
int argumentCount = 3;

// The executable's resource MAINICON is the program's icon, which every
// window and the task bar show; without one the desktop's own stays.
void UseProgramIcon() {
    const QIcon icon = IconFromFile(QStringLiteral(":/icons/MAINICON"));
    if (!icon.isNull())
        QApplication::setWindowIcon(icon);
}

} // namespace

TApplication *Application = nullptr;

// The program's message goes to its one application, whose title it bears.
void ShowMessage(const AnsiString &Msg) {
    if (!Application) {
        ScreenDialogs().ShowMessageBox(Msg, AnsiString(), MessageIcon::None);
        return;
    }
    Application->Dialogs().ShowMessageBox(Msg, Application->Title, MessageIcon::None);
}

TApplication::TApplication() : TComponent(nullptr), dialogs_(&ScreenDialogs()) {}

TApplication::~TApplication() {
    DestroyComponents();
    delete ownScreen_;
}

void TApplication::Initialize() {
    if (QApplication::instance())
        return;
    const char *chosen = std::getenv("QT_QPA_PLATFORM");
    const char *x11Display = std::getenv("DISPLAY");
    const char *waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    if (!HasDisplay(chosen, x11Display, waylandDisplay)) {
        std::fputs("Korvatin needs a graphical display: run it on a desktop, or start a virtual "
                   "one first (for example: Xvfb :99 & export DISPLAY=:99).\n",
                   stderr);
        std::exit(1);
    }
    const std::string platforms = PreferredPlatforms(chosen, x11Display, waylandDisplay);
    if (!platforms.empty())
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(platforms));
    // The program takes no arguments; Qt gets none of the real ones either.
    TakeNoDesktopSettings();
    ownScreen_ = new QApplication(argumentCount, arguments);
    QApplication::setQuitOnLastWindowClosed(false);
    // The desktop matches the windows to the menu entry, and so to its
    // name and icon, by the entry's file name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.korvatin.Korvatin"));
    InstallClassicLook();
    InstallAccessibleInterfaces();
    KeepWindowTitlesReadable();
    // Without Qt's catalogue its texts stay English; the program still runs.
    InstallPolishQtTexts(QtTranslationsFolder());
    UseProgramIcon();
}

void TApplication::Remove(TComponent *component) {
    if (component == mainForm_)
        mainForm_ = nullptr;
    TComponent::Remove(component);
}

void TApplication::DestroyForms() {
    DestroyComponents();
    mainForm_ = nullptr;
}

void TApplication::Run() {
    if (!mainForm_ || terminated_)
        return;
    mainForm_->Show();
    if (terminated_)
        return;
    running_ = true;
    QApplication::exec();
    running_ = false;
}

void TApplication::Terminate() {
    terminated_ = true;
    // Outside the loop, a request to leave would end the next modal loop.
    if (running_)
        QCoreApplication::exit(0);
}

DialogHost *TApplication::SetDialogs(DialogHost *dialogs) {
    DialogHost *previous = dialogs_;
    dialogs_ = dialogs ? dialogs : &ScreenDialogs();
    return previous;
}

void TApplication::ShowException(const Exception &E) {
    ShowFailure(*dialogs_, E, title_);
}

void TApplication::Deliver(const TNotifyEvent &handler, TObject *sender) {
    DeliverReporting(handler, sender, *dialogs_, title_);
}

void TApplication::FormCreated(TForm *form) {
    if (mainForm_) {
        form->BelongTo(mainForm_);
        return;
    }
    mainForm_ = form;
    form->BecomeMainWindow();
    form->CreateHandle();
}
