// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/text/AnsiString.h"

#include <QString>

// The file that a file dialog's choice names, as the file system knows it.
// A name whose bytes the dialog could only show as U+FFFD, since they are
// not UTF-8, is matched to the one entry of its folder that shows the same.
AnsiString ChosenFileName(const QString &choice);
