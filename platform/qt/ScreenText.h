#pragma once

#include "AnsiString.h"

#include <QString>

// The one place where the program's 8-bit text meets the screen's Unicode.
QString ToScreen(const AnsiString &text);
QString ToScreen(std::string_view bytes);
AnsiString FromScreen(const QString &text);
