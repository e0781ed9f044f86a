#pragma once

#include "AnsiString.h"

#include <string_view>

// Replaces a file's content so that a failure never loses the old one: the
// bytes go to a new file beside it, which takes the old one's place only
// once complete and on disk. EFCreateError when the file cannot be made or
// written at all, EWriteError when writing fails part-way.
void WriteWholeFile(const AnsiString &fileName, std::string_view bytes);
