// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/files/FileSaving.h"

#include "platform/Exceptions.h"
#include "platform/files/BackupCopy.h"
#include "platform/files/Descriptor.h"
#include "platform/files/FileBytes.h"
#include "platform/files/FileNames.h"
#include "platform/files/FileSystemLimits.h"
#include "platform/files/NewFile.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Parts = std::span<const std::string_view>;

size_t SizeOf(Parts parts) {
    size_t size = 0;
    for (const std::string_view part : parts)
        size += part.size();
    return size;
}

// The file a save really writes: the end of any chain of symbolic links,
// which need not exist yet.
std::string FollowLinks(std::filesystem::path path) {
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!std::filesystem::is_symlink(path, error))
            break;
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error)
            break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path.string();
}

std::string FolderOf(const std::string &path) {
    return std::filesystem::path(path).parent_path().string();
}

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::string NameOf(const std::string &path) {
    return std::filesystem::path(path).filename().string();
}

// How a save goes.
enum class Way {
    Refuse,      // "Cannot create file", and nothing is touched
    Create,      // a new file, named once it is complete
    WriteAsItIs, // written where it is: it has no old content to keep
    Replace,     // a new file, as the old one was, takes its place
    Rewrite,     // the file itself written again, once a copy of it is on disk
};

// What stands under the name, once symbolic links are followed.
enum class Kind {
    Nothing,
    Unknown, // what cannot be looked at
    Folder,
    Special, // a device, a pipe, a socket
    File,
};

struct Found {
    Kind kind = Kind::Nothing;
    bool writable = false; // a file opened for writing
    nlink_t names = 0;
};

// The save's one decision. A file that a new file cannot be (Replace)
// is rewritten in place; what a file system cannot hold (a mode, an
// owner, attributes, hard links: FileSystemLimits.h) is no reason to.
//
//   under the name                          the save
//   nothing                                 Create
//   a folder, or what cannot be looked at   Refuse
//   a device, a pipe, a socket              WriteAsItIs
//   a file that cannot be opened to write   Refuse
//   a file with a second hard link          Rewrite, so that every name has the list
//   a file with one name                    Replace; Rewrite where the new file
//                                           cannot be made, be given the file's owner,
//                                           group or attributes, or take its name
Way WayFor(const Found &found) {
    switch (found.kind) {
    case Kind::Nothing:
        return Way::Create;
    case Kind::Unknown:
    case Kind::Folder:
        return Way::Refuse;
    case Kind::Special:
        return Way::WriteAsItIs;
    case Kind::File:
        break;
    }
    if (!found.writable)
        return Way::Refuse;
    return found.names > 1 ? Way::Rewrite : Way::Replace;
}

Kind KindOf(const std::string &path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return errno == ENOENT ? Kind::Nothing : Kind::Unknown;
    if (S_ISDIR(status.st_mode))
        return Kind::Folder;
    return S_ISREG(status.st_mode) ? Kind::File : Kind::Special;
}

// The file under the name, opened for writing where it is a file. Its own
// permission decides, as when it is opened to be rewritten: one the user
// may write but not read is opened for writing alone.
struct Target {
    explicit Target(const std::string &path) {
        found.kind = KindOf(path);
        if (found.kind != Kind::File)
            return;
        Descriptor readWrite(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        readable = readWrite.get() >= 0 || errno != EACCES;
        file.Swap(readWrite);
        if (!readable) {
            Descriptor writeOnly(
                ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
            file.Swap(writeOnly);
        }
        // Checked on what was opened, so that nothing can be swapped in between.
        found.writable = file.get() >= 0 && ::fstat(file.get(), &was) == 0 && S_ISREG(was.st_mode);
        found.names = was.st_nlink;
    }

    Found found;
    Descriptor file{-1};
    bool readable = false;
    struct stat was {};
};

// A new file in place of the old one, as the old one was; false when it
// cannot be that file, so that the old one is to be rewritten instead.
bool Replace(const std::string &path, const Target &old, Parts parts) {
    const std::string folder = FolderOf(path);
    NewFile file(folder, NameOf(path), Unfinished::NewContent, old.was.st_mode & 0777);
    if (!file.IsOpen())
        return false;
    if (!WriteAll(file.Get(), parts, 0, SaveStep::NewFilePiece))
        throw EWriteError();
    // The owner first: a change of owner takes the set-id bits away.
    if (!GiveOwner(file.Get(), old.was.st_uid, old.was.st_gid) ||
        !GiveMode(file.Get(), old.was.st_mode & 07777) ||
        !GiveAttributesOf(old.file.get(), file.Get()))
        return false;
    if (::fsync(file.Get()) != 0)
        throw EWriteError();
    PassSaveStep(SaveStep::NewFileOnDisk);
    if (!file.PlaceAt(path))
        return false;
    PassSaveStep(SaveStep::NewFilePlaced);
    SyncFolder(folder);
    return true;
}

// The file itself emptied and written again. A copy of what it held is on
// disk first, so that the old content survives a crash part-way, and it is
// put back if writing fails. Without a copy the file is not touched.
void Rewrite(const std::string &path, const Target &old, Parts parts, const AnsiString &fileName) {
    const int file = old.file.get();
    std::optional<BackupCopy> copy;
    if (old.was.st_size > 0) {
        if (old.readable)
            copy.emplace(file, old.was, path);
        if (!copy || !copy->IsMade())
            throw EFCreateError::ForFile(fileName);
    }
    if (WriteAll(file, parts, 0, SaveStep::RewritePiece) &&
        CutTo(file, static_cast<off_t>(SizeOf(parts)))) {
        PassSaveStep(SaveStep::Truncated);
        if (::fsync(file) == 0) {
            PassSaveStep(SaveStep::RewriteOnDisk);
            if (copy)
                copy->Remove();
            return;
        }
    }
    // Where the old content cannot go back, its copy stays.
    if (copy && copy->PutBack(file))
        copy->Remove();
    throw EWriteError();
}

void Create(const std::string &path, Parts parts, const AnsiString &fileName) {
    const std::string folder = FolderOf(path);
    NewFile file(folder, NameOf(path), Unfinished::NewContent, NewFileMode());
    if (!file.IsOpen())
        throw EFCreateError::ForFile(fileName);
    if (!WriteAll(file.Get(), parts, 0, SaveStep::NewFilePiece) || ::fsync(file.Get()) != 0)
        throw EWriteError();
    PassSaveStep(SaveStep::NewFileOnDisk);
    if (!file.PlaceAt(path))
        throw EFCreateError::ForFile(fileName);
    PassSaveStep(SaveStep::NewFilePlaced);
    SyncFolder(folder);
}

// It is never waited on: a pipe with no reader cannot be opened.
void WriteAsItIs(const std::string &path, Parts parts, const AnsiString &fileName) {
    Descriptor file(::open(path.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0)
        throw EFCreateError::ForFile(fileName);
    if (!WriteAll(file.get(), parts, kAtOwnPosition, SaveStep::NewFilePiece) || !file.Close())
        throw EWriteError();
}

void Save(const AnsiString &fileName, Parts parts) {
    const std::string path = FollowLinks(NativeFileName(fileName));
    const Target target(path);
    const Way way = WayFor(target.found);
    if (way == Way::Create || way == Way::Replace || way == Way::Rewrite)
        NewFile::RemoveLeftovers(FolderOf(path));
    switch (way) {
    case Way::Refuse:
        throw EFCreateError::ForFile(fileName);
    case Way::Create:
        return Create(path, parts, fileName);
    case Way::WriteAsItIs:
        return WriteAsItIs(path, parts, fileName);
    case Way::Replace:
        if (Replace(path, target, parts))
            return;
        [[fallthrough]];
    case Way::Rewrite:
        return Rewrite(path, target, parts, fileName);
    }
}

} // namespace

void WriteWholeFile(const AnsiString &fileName, std::string_view bytes) {
    WriteWholeFile(fileName, Parts(&bytes, 1));
}

void WriteWholeFile(const AnsiString &fileName, Parts parts) {
    PassSaveStep(SaveStep::Started);
    Save(fileName, parts);
    PassSaveStep(SaveStep::Finished);
}
