// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/files/NewFile.h"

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

// Keeps a new file away from its final name until the caller has written it. The constructor opens
// a file without a name or, where that is unsupported, one with a random name through OpenNamed.
// PlaceAt then replaces what is at the path, while LinkAs refuses a name that is taken. The open
// descriptor holds an exclusive lock, by which RemoveLeftovers tells a running save's file from an
// abandoned one.
constexpr std::string_view kPrefix = ".korvatin-";
constexpr size_t kRandomLetters = 6;

bool IsOurName(std::string_view name) {
    return name.size() == kPrefix.size() + kRandomLetters && name.starts_with(kPrefix);
}

std::string RandomName() {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char random[kRandomLetters] = {};
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
        for (size_t i = 0; i < kRandomLetters; ++i)
            random[i] = static_cast<unsigned char>(::getpid() + i * 7 + ::time(nullptr));
    std::string name(kPrefix);
    for (unsigned char r : random)
        name += kLetters[r % (sizeof kLetters - 1)];
    return name;
}

std::string InFolder(const std::string &folder, std::string_view name) {
    return folder + "/" + std::string(name);
}

} // namespace

NewFile::NewFile(const std::string &folder, mode_t mode)
    : folder_(folder.empty() ? "." : folder),
      file_(::open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode)) {
    if (IsOpen()) {
        ::flock(file_.get(), LOCK_EX);
        return;
    }
    // These errors mean that unnamed files are not supported here; EISDIR comes from kernels that
    // do not know O_TMPFILE. After other errors, such as a folder without write permission, the
    // file stays closed.
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
        OpenNamed(mode);
}

NewFile::~NewFile() {
    // After LinkAs, name_ is the final path, so placed_ is what keeps the finished file from being
    // deleted.
    if (!name_.empty() && !placed_)
        ::unlink(name_.c_str());
}

bool NewFile::OpenNamed(mode_t mode) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = InFolder(folder_, RandomName());
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return false;
        Descriptor opened(fd);
        if (::flock(fd, LOCK_EX) != 0 || ::fchmod(fd, mode) != 0) {
            ::unlink(name.c_str());
            return false;
        }
        file_.Swap(opened);
        name_ = name;
        return true;
    }
    return false;
}

// An unnamed file is linked in through /proc, which needs no privilege.
bool NewFile::GiveTemporaryName() {
    const std::string self = "/proc/self/fd/" + std::to_string(file_.get());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = InFolder(folder_, RandomName());
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            name_ = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// linkat cannot replace an existing file but rename can, so an unnamed file gets a temporary name
// first. If the rename fails, placed_ stays false and the destructor removes that name.
bool NewFile::PlaceAt(const std::string &path) {
    if (!IsOpen() || (name_.empty() && !GiveTemporaryName()))
        return false;
    if (::rename(name_.c_str(), path.c_str()) != 0)
        return false;
    placed_ = true;
    return true;
}

// On failure errno is left for the caller: BackupCopy::MakeIn takes EEXIST as a sign to try the
// next name. name_ changes only after success, so a further call starts from the same state.
bool NewFile::LinkAs(const std::string &path) {
    if (!IsOpen())
        return false;
    if (name_.empty()) {
        const std::string self = "/proc/self/fd/" + std::to_string(file_.get());
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0)
            return false;
    } else {
        if (::link(name_.c_str(), path.c_str()) != 0)
            return false;
        ::unlink(name_.c_str());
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
        if (!IsOurName(entry->d_name))
            continue;
        const std::string name = InFolder(where, entry->d_name);
        Descriptor file(::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat status {};
        if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
            status.st_uid != ::geteuid())
            continue;
        // The kernel drops the lock when its holder dies, so getting it without waiting shows that
        // no running save holds the file.
        if (::flock(file.get(), LOCK_EX | LOCK_NB) == 0)
            ::unlink(name.c_str());
    }
    ::closedir(listing);
}
