// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/text/AnsiString.h"
#include "platform/text/Cp1250.h"

#include <QString>
#include <ostream>

// Readable failures for the layer's strings.
inline void PrintTo(const AnsiString &text, std::ostream *out) {
    // Failure output gets UTF-8, not the code page 1250 bytes.
    const std::u8string utf8 = cp1250::ToUtf8(text.View());
    *out << '"' << std::string(utf8.begin(), utf8.end()) << '"';
}

// Needs a NUL-terminated string, since no length is passed; the cast leaves the bytes unchanged.
inline QString Utf8(const char8_t *text) {
    return QString::fromUtf8(reinterpret_cast<const char *>(text));
}
