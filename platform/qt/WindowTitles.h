// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// On X11 a window's title is also in WM_NAME, which older task bars and
// tools read. Qt writes it in the locale's encoding, or, in a locale that
// is not UTF-8, as UTF-8 bytes marked as Latin-1, so that "Otwórz" reads
// "OtwÃ³rz" there. From the call on, every window's WM_NAME is written
// again, whatever the locale, as it is shown and whenever its title changes:
// in Latin-1 where the title fits, in UTF-8 otherwise. Nothing changes off
// X11. Called once the application object exists.
void KeepWindowTitlesReadable();
