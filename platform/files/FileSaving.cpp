// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/files/FileSaving.h"

#include "platform/Exceptions.h"
#include "platform/files/BackupCopy.h"
#include "platform/files/Descriptor.h"
#include "platform/files/FileBytes.h"
#include "platform/files/FileNames.h"
#include "platform/files/NewFile.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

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

std::set<std::string> AttributeNames(int fd) {
    std::set<std::string> names;
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size <= 0)
        return names;
    std::string list(static_cast<size_t>(size), '\0');
    const ssize_t got = ::flistxattr(fd, list.data(), list.size());
    for (size_t at = 0; got > 0 && at < static_cast<size_t>(got); at = list.find('\0', at) + 1)
        names.insert(list.c_str() + at);
    return names;
}

// The ACLs travel as extended attributes too. A new file may have got
// attributes of its own from the folder; the old file's are what count.
bool CopyAttributes(int from, int to) {
    const std::set<std::string> wanted = AttributeNames(from);
    for (const std::string &name : AttributeNames(to))
        if (!wanted.contains(name) && ::fremovexattr(to, name.c_str()) != 0)
            return false;
    for (const std::string &name : wanted) {
        const ssize_t size = ::fgetxattr(from, name.c_str(), nullptr, 0);
        std::string value(size > 0 ? static_cast<size_t>(size) : 0, '\0');
        if (size < 0 || ::fgetxattr(from, name.c_str(), value.data(), value.size()) != size ||
            ::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0)
            return false;
    }
    return true;
}

// A new file in place of the old one, as the old one was; false when it
// could not be that file, so that the old one is to be rewritten instead.
bool Replace(const std::string &path, int old, const struct stat &was, std::string_view bytes) {
    const std::string folder = FolderOf(path);
    NewFile file(folder, was.st_mode & 0777);
    if (!file.IsOpen())
        return false;
    if (!WriteAll(file.Get(), bytes, 0, SaveStep::NewFilePiece))
        throw EWriteError();
    // The owner first: a change of owner takes the set-id bits away.
    if (::fchown(file.Get(), was.st_uid, was.st_gid) != 0 ||
        ::fchmod(file.Get(), was.st_mode & 07777) != 0 || !CopyAttributes(old, file.Get()))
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
void Rewrite(int file, bool readable, const struct stat &was, const std::string &path,
             std::string_view bytes, const AnsiString &fileName) {
    std::optional<BackupCopy> copy;
    if (was.st_size > 0) {
        if (readable)
            copy.emplace(file, was, path);
        if (!copy || !copy->IsMade())
            throw EFCreateError::ForFile(fileName);
    }
    if (WriteAll(file, bytes, 0, SaveStep::RewritePiece) &&
        ::ftruncate(file, static_cast<off_t>(bytes.size())) == 0) {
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

void Create(const std::string &path, std::string_view bytes, const AnsiString &fileName) {
    const std::string folder = FolderOf(path);
    NewFile file(folder, NewFileMode());
    if (!file.IsOpen())
        throw EFCreateError::ForFile(fileName);
    if (!WriteAll(file.Get(), bytes, 0, SaveStep::NewFilePiece) || ::fsync(file.Get()) != 0)
        throw EWriteError();
    PassSaveStep(SaveStep::NewFileOnDisk);
    if (!file.PlaceAt(path))
        throw EFCreateError::ForFile(fileName);
    PassSaveStep(SaveStep::NewFilePlaced);
    SyncFolder(folder);
}

// A device or pipe cannot be replaced, and has no old content to keep.
// It is never waited on: a pipe with no reader cannot be opened.
void WriteToDevice(const std::string &path, std::string_view bytes, const AnsiString &fileName) {
    Descriptor file(::open(path.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0)
        throw EFCreateError::ForFile(fileName);
    if (!WriteAll(file.get(), bytes, kAtOwnPosition, SaveStep::NewFilePiece) || !file.Close())
        throw EWriteError();
}

void Save(const AnsiString &fileName, std::string_view bytes) {
    const std::string path = FollowLinks(NativeFileName(fileName));
    struct stat was {};
    if (::stat(path.c_str(), &was) != 0) {
        if (errno != ENOENT)
            throw EFCreateError::ForFile(fileName);
        NewFile::RemoveLeftovers(FolderOf(path));
        return Create(path, bytes, fileName);
    }
    if (S_ISDIR(was.st_mode))
        throw EFCreateError::ForFile(fileName);
    if (!S_ISREG(was.st_mode))
        return WriteToDevice(path, bytes, fileName);
    // Once for the file's folder, whichever way the save then goes.
    NewFile::RemoveLeftovers(FolderOf(path));
    // The file's own permission decides, as when it is opened to be rewritten.
    bool readable = true;
    Descriptor old(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (old.get() < 0 && errno == EACCES) {
        readable = false;
        Descriptor writeOnly(::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        old.Swap(writeOnly);
    }
    if (old.get() < 0 || ::fstat(old.get(), &was) != 0 || !S_ISREG(was.st_mode))
        throw EFCreateError::ForFile(fileName);
    if (was.st_nlink == 1 && Replace(path, old.get(), was, bytes))
        return;
    Rewrite(old.get(), readable, was, path, bytes, fileName);
}

} // namespace

void WriteWholeFile(const AnsiString &fileName, std::string_view bytes) {
    PassSaveStep(SaveStep::Started);
    Save(fileName, bytes);
    PassSaveStep(SaveStep::Finished);
}
