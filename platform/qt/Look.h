// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/TFont.h"

#include <QColor>
#include <QFont>

// The classic desktop look: colours by their stored numbers, fonts by the
// nearest family this machine has.
QColor ScreenColor(TColor color);
QFont ScreenFont(const TFont &font);

// Once per process: the style, the palette and the font substitutes.
void InstallClassicLook();
