// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/text/AnsiString.h"

#include <string>
#include <string_view>

// The name the file system knows a file by, and back. The file system's
// names are bytes, mostly UTF-8; the program's are Windows-1250 texts that
// keep their exact form when the code page lacks a character. In that
// form, each byte of a name that is not part of valid UTF-8 stands as the
// lone surrogate U+DC00 + byte, so every name survives the round trip byte
// for byte, and the screen shows such a byte as U+FFFD, as file dialogs do.
std::string NativeFileName(const AnsiString &fileName);
AnsiString FileNameFromNative(std::string_view native);
