// SPDX-License-Identifier: GPL-3.0-or-later

#include "Dialogs.h"

#include "DialogHost.h"
#include "TApplication.h"

void ShowMessage(const AnsiString &Msg) {
    // Application must already point to the application object, whose title is read here.
    CurrentDialogHost().ShowMessageBox(Msg, Application->Title, MessageIcon::None);
}
