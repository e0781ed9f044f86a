// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>

// The names a save gives the files of its own, so that a person who finds
// one after a crash knows what it is and which list it belongs to. Each
// starts with the list's whole name, so that it sorts next to it, and ends
// in words of ours alone, so that it is never taken for a list or for
// another program's file ("name~"). No name starts with a dot: the
// desktops that these file systems come from hide nothing for it.
//
// - The copy of a file's old content, kept while the file is rewritten in
//   place: "<name>.korvatin-backup" beside the file. In the user's state
//   folder it is named after the file's whole path, with "/" written "%2F"
//   and "%" written "%25", so that two files of the same name in
//   different folders never share a copy. A name that is taken is never
//   reused: the next tries end in "-2", "-3" and so on.
// - A file that is still being written, where the file system has no
//   unnamed files: "<name>.korvatin-unfinished-Ab3dE9.tmp" for the new
//   content of <name>, "<name>.korvatin-backup-unfinished-Ab3dE9.tmp" for
//   a copy of its old content, six letters of chance making it unique. Such
//   a file is never the only place a list is whole, so a later save
//   removes it.
//
// A name too long for its ending keeps its end, which names the file, and a
// hash of the whole, which keeps two long names apart.

// $XDG_STATE_HOME/korvatin, else ~/.local/state/korvatin; "" when the user
// has no home.
std::string UserStateFolder();

// The name a copy of the file at `absolutePath` is named after in the
// state folder.
std::string NameInStateFolder(const std::string &absolutePath);

// The copy's name for the file `name`, or in the state folder for the file
// that NameInStateFolder gives `name` for; `attempt` counts from 1.
std::string CopyName(const std::string &name, int attempt);

// What a file being written under a name of its own is to become.
enum class Unfinished {
    NewContent, // the new content of a list
    Copy,       // a copy of a list's old content
};

// Letters of chance in an unfinished file's name.
constexpr size_t kChanceLetters = 6;

// The name of an unfinished file for `name`, a list's name or the state
// folder's name for a list's path; `chance` holds kChanceLetters letters.
std::string UnfinishedName(const std::string &name, Unfinished what, std::string_view chance);

// Whether a name in a folder is one an unfinished file of ours has, or had
// in earlier versions (".korvatin-Ab3dE9").
bool IsUnfinishedName(std::string_view name);
