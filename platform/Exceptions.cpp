// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Exceptions.h"

// The message keeps the name in the program's own encoding, not the UTF-8 form that the file
// system gets.
EFOpenError EFOpenError::ForFile(const AnsiString &fileName) {
    return EFOpenError(AnsiString("Cannot open file ") + fileName);
}

EFCreateError EFCreateError::ForFile(const AnsiString &fileName) {
    return EFCreateError(AnsiString("Cannot create file ") + fileName);
}
