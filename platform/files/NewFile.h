// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/files/Descriptor.h"
#include "platform/files/SaveNames.h"

#include <string>
#include <sys/types.h>

// A new file in a folder that gets its name only once it is complete, so
// that a crash part-way leaves nothing in the user's folder. Where the file
// system has no unnamed files (NTFS, exFAT, FAT32), it has an unfinished
// file's name from the start (SaveNames.h), locked while it is written, and
// the next save in that folder removes any such file whose writer is gone.
// Until it is placed, it goes with its object.
class NewFile {
  public:
    // `name` and `what`: what the file is to become, for the name it has
    // while unfinished.
    NewFile(const std::string &folder, const std::string &name, Unfinished what, mode_t mode);
    ~NewFile();
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;

    bool IsOpen() const { return file_.get() >= 0; }
    int Get() const { return file_.get(); }
    // Puts it in place of whatever has that name; false when it cannot.
    bool PlaceAt(const std::string &path);
    // Gives it `path` only where nothing has that name yet; false when
    // something has (errno EEXIST) or the name cannot be made.
    bool LinkAs(const std::string &path);

    // Files of ours that a save which did not finish left in the folder.
    static void RemoveLeftovers(const std::string &folder);

  private:
    void OpenNamed(mode_t mode);
    bool GiveTemporaryName();
    std::string FreshName() const;

    std::string folder_;
    std::string name_; // empty while it has none
    Descriptor file_;
    bool placed_ = false;
    std::string becomes_;
    Unfinished what_;
};
