#pragma once

#include "AnsiString.h"

#include <string>

// The name the file system knows a file by: the program's names are
// Windows-1250, the file system's are UTF-8.
std::string NativeFileName(const AnsiString &fileName);
