// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/files/FileSystemLimits.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The answers of a file system that has no such thing at all.
bool HasNone(int error) {
    return error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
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

bool GiveAttribute(int from, int to, const std::string &name) {
    const ssize_t size = ::fgetxattr(from, name.c_str(), nullptr, 0);
    std::string value(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    if (size < 0 || ::fgetxattr(from, name.c_str(), value.data(), value.size()) != size)
        return false;
    return ::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) == 0 || HasNone(errno);
}

// A link of the same file under a second name, then the first one gone.
bool LinkAndUnlink(const std::string &from, const std::string &to) {
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink(from.c_str());
    return true;
}

// Where neither a second name nor a rename that refuses to replace is to
// be had, the name is looked at first: only the user's own saves make such
// names, and the user runs one at a time.
bool MoveIfFree(const std::string &from, const std::string &to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && !HasNone(errno))
        return false;
    struct stat there {};
    if (::lstat(to.c_str(), &there) == 0) {
        errno = EEXIST;
        return false;
    }
    return errno == ENOENT && ::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace

bool GiveOwner(int fd, uid_t owner, gid_t group) {
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return false;
    const uid_t newOwner = now.st_uid == owner ? static_cast<uid_t>(-1) : owner;
    const gid_t newGroup = now.st_gid == group ? static_cast<gid_t>(-1) : group;
    if (newOwner == static_cast<uid_t>(-1) && newGroup == static_cast<gid_t>(-1))
        return true;
    return ::fchown(fd, newOwner, newGroup) == 0 || HasNone(errno);
}

bool GiveMode(int fd, mode_t mode) {
    struct stat now {};
    if (::fstat(fd, &now) == 0 && (now.st_mode & 07777) == mode)
        return true;
    // The kernel's FAT driver answers EPERM for modes it cannot store.
    return ::fchmod(fd, mode) == 0 || HasNone(errno) || errno == EPERM;
}

bool GiveAttributesOf(int from, int to) {
    const std::set<std::string> wanted = AttributeNames(from);
    for (const std::string &name : AttributeNames(to))
        if (!wanted.contains(name) && ::fremovexattr(to, name.c_str()) != 0 && !HasNone(errno))
            return false;
    for (const std::string &name : wanted)
        if (!GiveAttribute(from, to, name))
            return false;
    return true;
}

bool NameIfFree(const std::string &from, const std::string &to) {
    if (LinkAndUnlink(from, to))
        return true;
    // FAT and exFAT have no hard links, and say so as EPERM.
    if (errno != EPERM && errno != EMLINK && !HasNone(errno))
        return false;
    return MoveIfFree(from, to);
}

bool CutTo(int fd, off_t size) {
    struct stat now {};
    if (::fstat(fd, &now) == 0 && now.st_size == size)
        return true;
    return ::ftruncate(fd, size) == 0;
}
