// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/files/BackupCopy.h"

#include "platform/files/FileBytes.h"
#include "platform/files/FileSystemLimits.h"
#include "platform/files/SaveNames.h"

#include <cerrno>
#include <filesystem>
#include <unistd.h>

namespace {

// Tries of a free name before the place is given up.
constexpr int kNameTries = 100;

// Readable by whoever could read the old file, and by no one else: the
// group's bit only when the copy has the old file's group.
mode_t CopyMode(int copy, const struct stat &was) {
    struct stat now {};
    const bool sameGroup = (::fstat(copy, &now) == 0 && now.st_gid == was.st_gid) ||
                           ::fchown(copy, static_cast<uid_t>(-1), was.st_gid) == 0;
    return S_IRUSR | S_IWUSR | (was.st_mode & S_IROTH) | (sameGroup ? was.st_mode & S_IRGRP : 0);
}

// The state folder, made private to the user where it is new.
bool MakeStateFolder(const std::string &folder) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(folder).parent_path(), error);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    return std::filesystem::is_directory(folder, error);
}

} // namespace

BackupCopy::BackupCopy(int file, const struct stat &was, const std::string &path)
    : size_(was.st_size) {
    const std::filesystem::path whole = std::filesystem::absolute(path);
    const std::string name = whole.filename().string();
    if (MakeIn(whole.parent_path().string(), name, file, was))
        return;
    const std::string state = UserStateFolder();
    if (state.empty() || !MakeStateFolder(state))
        return;
    // Files of saves killed while copying: the save clears the file's own
    // folder of them, and this folder is cleared here.
    NewFile::RemoveLeftovers(state);
    MakeIn(state, NameInStateFolder(whole.string()), file, was);
}

bool BackupCopy::MakeIn(const std::string &folder, const std::string &name, int from,
                        const struct stat &was) {
    auto copy = std::make_unique<NewFile>(folder, name, Unfinished::Copy, S_IRUSR | S_IWUSR);
    if (!copy->IsOpen())
        return false;
    PassSaveStep(SaveStep::CopyOpened);
    if (!CopyAll(from, copy->Get(), was.st_size, SaveStep::CopyPiece) ||
        !GiveMode(copy->Get(), CopyMode(copy->Get(), was)) || ::fsync(copy->Get()) != 0)
        return false;
    for (int attempt = 1; attempt <= kNameTries; ++attempt) {
        const std::string named = folder + "/" + CopyName(name, attempt);
        if (copy->LinkAs(named)) {
            if (!SyncFolder(folder)) {
                ::unlink(named.c_str());
                return false;
            }
            file_ = std::move(copy);
            name_ = named;
            PassSaveStep(SaveStep::CopyOnDisk);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool BackupCopy::PutBack(int file) const {
    return IsMade() && CopyAll(file_->Get(), file, size_, SaveStep::PutBackPiece) &&
           CutTo(file, size_) && ::fsync(file) == 0;
}

void BackupCopy::Remove() {
    if (!IsMade())
        return;
    ::unlink(name_.c_str());
    file_.reset();
    PassSaveStep(SaveStep::CopyRemoved);
}
