// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/text/AnsiString.h"

using TColor = int; // 0x00BBGGRR

constexpr TColor clWindowText = static_cast<TColor>(0x80000008);
constexpr TColor clWindow = static_cast<TColor>(0x80000005);
constexpr TColor clBtnFace = static_cast<TColor>(0x8000000F);

// A font as the layout designs it; the screen shows the nearest font the
// machine has.
struct TFont {
    AnsiString Name = "MS Sans Serif";
    int Height = -11; // negative: the character height in pixels
    bool Bold = false;
    bool Italic = false;
    TColor Color = clWindowText;
    int Charset = 1; // the default character set

    friend bool operator==(const TFont &, const TFont &) = default;
};
