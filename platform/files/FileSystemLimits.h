// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <sys/types.h>

// What a save asks of a file system that not every file system can do.
// The partitions and sticks that come from Windows (NTFS, exFAT, FAT32)
// hold no owner, no mode of a file's own, often no extended attributes
// and, some of them, no second name for a file. Where a file system cannot
// hold such a thing, the file has what the file system gives every file,
// and the save goes on, as cp and trusted editors do; where it can, and a
// request is refused, the caller hears of it.
//
// Each returns true when the file has what was asked, or the file system
// cannot hold it.

// The owner and group, asked only for what differs: a file system that
// gives every file the same owner is never asked.
bool GiveOwner(int fd, uid_t owner, gid_t group);

// The permission bits of a file of the caller's own: a refusal can only be
// the file system's, whatever it answers.
bool GiveMode(int fd, mode_t mode);

// The extended attributes of one file, ACLs among them, in place of those
// the other has: a folder may have given a new file attributes of its own.
bool GiveAttributesOf(int from, int to);

// Gives the file named `from` the name `to` as well, or instead, but only
// where nothing has that name yet: false with errno EEXIST when something
// has. A file system without hard links moves the name.
bool NameIfFree(const std::string &from, const std::string &to);

// Cuts or extends the file to `size`. A file system that refuses to set a
// file to the size it has (FAT through FUSE does) is not asked to.
bool CutTo(int fd, off_t size);
