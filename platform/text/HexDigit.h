// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The value of a hexadecimal digit, or -1 for any other character.
constexpr int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}
