// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/text/AnsiString.h"

#include <span>
#include <string_view>

// Replaces a file's content as trusted editors do: a failure never loses
// the old content, and the file stays what it was.
// - Normally a complete new file takes the old one's place, with its mode,
//   owner, group, ACLs and extended attributes, as far as the file system
//   holds them (FileSystemLimits.h).
// - Where a new file could not be that file (it has more names than one,
//   its owner, group or attributes cannot be given to a new file) or cannot
//   be made or renamed beside it (a read-only or sticky folder, a bind
//   mount, no free inode), the file itself is rewritten, once a copy of
//   what it held is on disk (BackupCopy.h). The copy goes when the new
//   content is on disk, puts the old content back if writing fails, and
//   stays if the save dies in between. Without a copy the file is left as
//   it was.
// - Symbolic links are followed; a link to nothing creates its target.
// - A device or pipe is written as it is.
// FileSaving.cpp decides which of these a save does, in one table.
// EFCreateError when the file cannot be made or opened for writing,
// EWriteError when writing fails part-way.
void WriteWholeFile(const AnsiString &fileName, std::string_view bytes);
// The same for content held in parts: they are written one after another,
// never joined first.
void WriteWholeFile(const AnsiString &fileName, std::span<const std::string_view> parts);
