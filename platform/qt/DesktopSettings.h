// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The program takes nothing from the desktop's settings and leaves none of
// its own: its look is the classic one on every desktop, its file dialogs
// are Qt's own widgets, and Qt's settings (those of its file dialog) are
// neither read nor written. Called before the application object is made.
void TakeNoDesktopSettings();
