// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/files/NewFile.h"

#include <memory>
#include <string>
#include <sys/stat.h>

// A copy of what a file held, on disk before the file is rewritten in
// place, so that a save that dies part-way still leaves the old content
// whole. It is made beside the file where the folder allows, else in the
// user's state folder (SaveNames.h), never over a file that is there
// already. It goes only when Remove is called, once the file's new content
// is on disk: a save that fails before then leaves it.
class BackupCopy {
  public:
    // Copies `file`, which `was` describes and `path` names.
    BackupCopy(int file, const struct stat &was, const std::string &path);

    bool IsMade() const { return file_ != nullptr; }
    // Writes the old content back into the file and puts it on disk.
    bool PutBack(int file) const;
    void Remove();

  private:
    // `name`: what the copy is named after in `folder`.
    bool MakeIn(const std::string &folder, const std::string &name, int from,
                const struct stat &was);

    std::unique_ptr<NewFile> file_;
    std::string name_;
    off_t size_ = 0;
};
