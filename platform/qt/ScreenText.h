#pragma once

#include "platform/text/AnsiString.h"

#include <QString>

// The one place where the program's 8-bit text meets the screen's Unicode.
// Each byte becomes one UTF-16 unit and each UTF-16 unit one byte (a
// character the code page lacks becomes '?', each half of a surrogate pair
// too), so a text keeps its length both ways. The start-number field's key
// filter and the panes' reading of their text count on it: they take the
// byte at the same index as the screen's unit.
QString ToScreen(const AnsiString &text);
QString ToScreen(std::string_view bytes);
AnsiString FromScreen(const QString &text);
