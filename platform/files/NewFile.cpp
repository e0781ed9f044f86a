// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/files/NewFile.h"

#include "platform/files/FileSystemLimits.h"

#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An unnamed file is linked in through /proc, which needs no privilege.
std::string ThroughProc(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

std::string ChanceLetters() {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char random[kChanceLetters] = {};
    // On failure or a short read the whole buffer is refilled from process id, index and time.
    // Such letters are easy to repeat, so uniqueness rests on callers that create names
    // exclusively and retry on EEXIST.
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
        for (size_t i = 0; i < kChanceLetters; ++i)
            random[i] = static_cast<unsigned char>(::getpid() + i * 7 + ::time(nullptr));
    std::string letters;
    // The array's closing null is left out, giving 62 letters: a byte of 200 picks index 14, "o".
    for (unsigned char r : random)
        letters += kLetters[r % (sizeof kLetters - 1)];
    return letters;
}

std::string InFolder(const std::string &folder, std::string_view name) {
    return folder + "/" + std::string(name);
}

// Tries of a free name before the folder is given up.
constexpr int kNameTries = 100;

} // namespace

NewFile::NewFile(const std::string &folder, const std::string &name, Unfinished what, mode_t mode)
    : folder_(folder.empty() ? "." : folder),
      file_(::open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode)), becomes_(name),
      what_(what) {
    if (IsOpen()) {
        ::flock(file_.get(), LOCK_EX);
        return;
    }
    // These errors can mean that the kernel or file system has no unnamed files, so a named one is
    // tried. Any other error, such as a missing folder, leaves the object closed, which callers
    // see through IsOpen.
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
        OpenNamed(mode);
}

NewFile::~NewFile() {
    // An unnamed file has no entry to remove; a placed one must stay.
    if (!name_.empty() && !placed_)
        ::unlink(name_.c_str());
}

std::string NewFile::FreshName() const {
    return InFolder(folder_, UnfinishedName(becomes_, what_, ChanceLetters()));
}

// Private while it is written; the mode asked for once it can be locked.
void NewFile::OpenNamed(mode_t mode) {
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        const std::string name = FreshName();
        // O_EXCL makes a taken name fail with EEXIST instead of opening somebody else's file; only
        // that error earns another try.
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return;
        Descriptor opened(fd);
        if (::flock(fd, LOCK_EX) != 0 || !GiveMode(fd, mode)) {
            ::unlink(name.c_str());
            return;
        }
        // Kept only once lock and mode have both succeeded, so after a failure IsOpen stays false
        // and name_ stays empty.
        file_.Swap(opened);
        name_ = name;
        return;
    }
}

// Needed because linkat cannot replace an existing name, while rename can but must start from a
// name.
bool NewFile::GiveTemporaryName() {
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        const std::string name = FreshName();
        if (::linkat(AT_FDCWD, ThroughProc(file_.get()).c_str(), AT_FDCWD, name.c_str(),
                     AT_SYMLINK_FOLLOW) == 0) {
            name_ = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool NewFile::PlaceAt(const std::string &path) {
    if (!IsOpen() || (name_.empty() && !GiveTemporaryName()))
        return false;
    // The rename swaps old for new in one step. If it fails, name_ is set and placed_ is not, so
    // the destructor removes the temporary name.
    if (::rename(name_.c_str(), path.c_str()) != 0)
        return false;
    placed_ = true;
    return true;
}

bool NewFile::LinkAs(const std::string &path) {
    if (!IsOpen())
        return false;
    if (name_.empty()) {
        // Fails with EEXIST when the path is taken, so no existing file is replaced.
        if (::linkat(AT_FDCWD, ThroughProc(file_.get()).c_str(), AT_FDCWD, path.c_str(),
                     AT_SYMLINK_FOLLOW) != 0)
            return false;
    } else if (!NameIfFree(name_, path)) {
        return false;
    }
    name_ = path;
    placed_ = true;
    return true;
}

// Only regular files of this user, with our kind of name, that no running
// save holds locked.
void NewFile::RemoveLeftovers(const std::string &folder) {
    const std::string where = folder.empty() ? "." : folder;
    DIR *listing = ::opendir(where.c_str());
    if (!listing)
        return;
    while (const dirent *entry = ::readdir(listing)) {
        if (!IsUnfinishedName(entry->d_name))
            continue;
        const std::string name = InFolder(where, entry->d_name);
        // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps a pipe with such a name from
        // hanging the open before its type is checked.
        Descriptor file(::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat status {};
        if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
            status.st_uid != ::geteuid())
            continue;
        // The lock belongs to the open file, so a save still writing, even in this process, makes
        // this fail at once and its file is kept.
        if (::flock(file.get(), LOCK_EX | LOCK_NB) == 0)
            ::unlink(name.c_str());
    }
    ::closedir(listing);
}
