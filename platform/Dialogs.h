// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/text/AnsiString.h"

// A modal box with the text, the application's title and one OK button,
// centred on the screen; the program's application answers it.
void ShowMessage(const AnsiString &Msg);
