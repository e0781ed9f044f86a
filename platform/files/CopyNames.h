// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

// Where the copy of a file's old content is kept while the file is
// rewritten in place, and under which names.
//
// Beside the file it is "<name>.korvatin-backup": the file's whole name, so
// that it sorts next to it and says which file it copies, and an ending of
// ours alone, so that it is never taken for a list or for another program's
// backup ("name~"). In the user's state folder it is the file's whole path,
// with "/" written "%2F" and "%" written "%25", so that two files of the
// same name in different folders never share a copy. A name that is taken
// is never reused: the next tries end in "-2", "-3" and so on.

// $XDG_STATE_HOME/korvatin, else ~/.local/state/korvatin; "" when the user
// has no home.
std::string UserStateFolder();

// The copy's name for the file `name` in its own folder; `attempt` counts
// from 1.
std::string CopyNameBeside(const std::string &name, int attempt);

// The copy's name for the file at `absolutePath` in the state folder.
std::string CopyNameForPath(const std::string &absolutePath, int attempt);
