// SPDX-License-Identifier: GPL-3.0-or-later

// Saving over an existing file keeps what the file is, and a failure keeps
// what it held. The cases about owners and permissions run as another user
// in a child process, so that they run as root (in CI) too.
#include "platform/files/FileSaving.h"
#include "OtherUser.h"
#include "TempFolder.h"
#include "platform/Exceptions.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

const std::string kOld = "stara lista\r\n";
const std::string kNew = "1. Nowa\r\n2. Lista\r\n";

struct stat StatOf(const std::string &path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status;
}

std::string Attribute(const std::string &path, const char *name) {
    char value[4096];
    const ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? "<none>" : std::string(value, static_cast<size_t>(size));
}

// The message of the failure, or "" when the save went through.
std::string Save(const std::string &path, const std::string &bytes) {
    try {
        WriteWholeFile(AnsiString(path), bytes);
        return "";
    } catch (const Exception &e) {
        return e.Message.Bytes();
    }
}

void Own(const std::string &path, uid_t user, gid_t group, mode_t mode) {
    ASSERT_EQ(::chown(path.c_str(), user, group), 0) << path;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

enum class Way { Replaced, InPlace };

struct SaveCase {
    const char *what;
    bool needsOtherUsers;
    // Makes the files in the case's own folder, which the saver owns;
    // returns the name to save to.
    std::function<std::string(const TempFolder &, const std::string &folder)> prepare;
    std::string message; // empty when the save succeeds
    Way way;
    // Whatever else must hold afterwards.
    std::function<void(const std::string &folder, const std::string &target)> check;
};

std::string In(const std::string &folder, const std::string &name) {
    return folder + "/" + name;
}

std::string WriteOld(const std::string &path) {
    TempFolder::WriteAt(path, kOld);
    return path;
}

int heldLock = -1; // a leftover that a running save still holds

const SaveCase kCases[] = {
    {"a file of another user that the group may write, in a shared folder", true,
     [](const TempFolder &, const std::string &folder) {
         Own(folder, 0, kSharedGroup, 02775);
         const std::string path = WriteOld(In(folder, "list.txt"));
         Own(path, kOtherUser, kSharedGroup, 0664);
         return path;
     },
     "", Way::InPlace,
     [](const std::string &, const std::string &target) {
         EXPECT_EQ(StatOf(target).st_uid, kOtherUser);
         EXPECT_EQ(StatOf(target).st_gid, kSharedGroup);
         EXPECT_EQ(StatOf(target).st_mode & 07777, 0664u);
     }},
    {"the saver's own file in the shared group", true,
     [](const TempFolder &, const std::string &folder) {
         const std::string path = WriteOld(In(folder, "list.txt"));
         Own(path, kSaverUser, kSharedGroup, 0640);
         return path;
     },
     "", Way::Replaced,
     [](const std::string &, const std::string &target) {
         EXPECT_EQ(StatOf(target).st_uid, kSaverUser);
         EXPECT_EQ(StatOf(target).st_gid, kSharedGroup);
         EXPECT_EQ(StatOf(target).st_mode & 07777, 0640u);
     }},
    {"a file with a second hard link", false,
     [](const TempFolder &, const std::string &folder) {
         const std::string path = WriteOld(In(folder, "list.txt"));
         ::link(path.c_str(), In(folder, "other name.txt").c_str());
         return path;
     },
     "", Way::InPlace,
     [](const std::string &folder, const std::string &target) {
         EXPECT_EQ(TempFolder::Read(In(folder, "other name.txt")), kNew);
         EXPECT_EQ(StatOf(target).st_nlink, 2u);
     }},
    {"a file with an ACL entry and a user attribute", false,
     [](const TempFolder &, const std::string &folder) {
         const std::string path = WriteOld(In(folder, "list.txt"));
         ::chmod(path.c_str(), 0640);
         EXPECT_EQ(std::system(("setfacl -m u:61002:rw '" + path + "'").c_str()), 0);
         EXPECT_EQ(::setxattr(path.c_str(), "user.note", "keep", 4, 0), 0);
         return path;
     },
     "", Way::Replaced,
     [](const std::string &, const std::string &target) {
         EXPECT_EQ(Attribute(target, "user.note"), "keep");
         EXPECT_NE(Attribute(target, "system.posix_acl_access"), "<none>");
         // The ACL's mask shows as the group bits.
         EXPECT_EQ(StatOf(target).st_mode & 07777, 0660u);
     }},
    {"a writable file in a folder the saver cannot write", false,
     [](const TempFolder &, const std::string &folder) {
         const std::string path = WriteOld(In(folder, "list.txt"));
         ::chmod(folder.c_str(), 0555);
         return path;
     },
     "", Way::InPlace,
     [](const std::string &folder, const std::string &) { ::chmod(folder.c_str(), 0755); }},
    {"a writable file of another user in a sticky folder", true,
     [](const TempFolder &, const std::string &folder) {
         Own(folder, 0, 0, 01777);
         const std::string path = WriteOld(In(folder, "list.txt"));
         Own(path, kOtherUser, kOtherUser, 0666);
         return path;
     },
     "", Way::InPlace,
     [](const std::string &, const std::string &target) {
         EXPECT_EQ(StatOf(target).st_uid, kOtherUser);
     }},
    {"a name of 255 bytes",
     false,
     [](const TempFolder &, const std::string &folder) {
         return WriteOld(In(folder, std::string(251, 'n') + ".txt"));
     },
     "",
     Way::Replaced,
     {}},
    {"a symbolic link to a file that does not exist yet", false,
     [](const TempFolder &, const std::string &folder) {
         const std::string link = In(folder, "list.txt");
         ::symlink("made.txt", link.c_str());
         return link;
     },
     "", Way::Replaced,
     [](const std::string &folder, const std::string &target) {
         EXPECT_TRUE(S_ISLNK(StatOf(target).st_mode));
         EXPECT_EQ(TempFolder::Read(In(folder, "made.txt")), kNew);
     }},
    {"leftovers of saves that were killed, and one still running", false,
     [](const TempFolder &, const std::string &folder) {
         WriteOld(In(folder, ".korvatin-Ab3dE9"));
         const std::string running = WriteOld(In(folder, ".korvatin-Zx81qP"));
         heldLock = ::open(running.c_str(), O_RDONLY | O_CLOEXEC);
         ::flock(heldLock, LOCK_EX);
         return WriteOld(In(folder, "list.txt"));
     },
     "", Way::Replaced,
     [](const std::string &folder, const std::string &) {
         ::close(heldLock);
         EXPECT_NE(StatOf(In(folder, ".korvatin-Zx81qP")).st_nlink, 0u);
         EXPECT_EQ(StatOf(In(folder, ".korvatin-Ab3dE9")).st_nlink, 0u);
     }},
    {"a read-only file",
     false,
     [](const TempFolder &, const std::string &folder) {
         const std::string path = WriteOld(In(folder, "list.txt"));
         ::chmod(path.c_str(), 0444);
         return path;
     },
     "Cannot create file ",
     Way::InPlace,
     {}},
};

TEST(SaveOverAFile, KeepsWhatTheFileIs) {
    const bool asOtherUser = CanBecomeOtherUsers();
    TempFolder base;
    ::chmod(base.Path("").c_str(), 0755);
    int number = 0;
    for (const SaveCase &row : kCases) {
        SCOPED_TRACE(row.what);
        if (row.needsOtherUsers && !asOtherUser) {
            std::cout << "not run, needs root to make other users' files: " << row.what << "\n";
            continue;
        }
        const std::string folder = base.Path("case" + std::to_string(++number));
        ::mkdir(folder.c_str(), 0755);
        if (asOtherUser)
            Own(folder, kSaverUser, kSaverGroup, 0755);
        const std::string target = row.prepare(base, folder);
        if (asOtherUser && !row.needsOtherUsers)
            for (const auto &entry : std::filesystem::directory_iterator(folder))
                ::lchown(entry.path().c_str(), kSaverUser, kSaverGroup);
        const ino_t before = StatOf(target).st_ino;
        const std::vector<std::string> namesBefore = TempFolder::NamesIn(folder);
        const std::string message =
            asOtherUser ? RunAsSaver([&] { return Save(target, kNew); }) : Save(target, kNew);
        if (row.message.empty()) {
            EXPECT_EQ(message, "");
            EXPECT_EQ(TempFolder::Read(target), kNew);
        } else {
            EXPECT_EQ(message, row.message + target);
            EXPECT_EQ(TempFolder::Read(target), kOld);
        }
        if (row.way == Way::InPlace) {
            EXPECT_EQ(StatOf(target).st_ino, before);
        } else if (!S_ISLNK(StatOf(target).st_mode)) {
            EXPECT_NE(StatOf(target).st_ino, before);
        }
        if (row.check)
            row.check(folder, target);
        // Nothing of the save's own is left, and nothing else went.
        std::vector<std::string> namesAfter = TempFolder::NamesIn(folder);
        std::erase_if(namesAfter, [](const std::string &name) { return name == "made.txt"; });
        std::vector<std::string> expected = namesBefore;
        std::erase_if(expected, [](const std::string &name) { return name == ".korvatin-Ab3dE9"; });
        EXPECT_EQ(namesAfter, expected);
    }
}

} // namespace

namespace {

// A small file system of the test's own, mounted over a folder; mounting
// needs root.
class SmallFileSystem {
  public:
    SmallFileSystem(const std::string &folder, const std::string &options) : folder_(folder) {
        ::mkdir(folder.c_str(), 0755);
        mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallFileSystem() {
        if (mounted_)
            ::umount2(folder_.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }

  private:
    std::string folder_;
    bool mounted_;
};

// Fills the file system's inodes or blocks until it refuses more.
void Fill(const std::string &folder, size_t bytesEach) {
    for (int i = 0; i < 100000; ++i) {
        const std::string path = folder + "/filler" + std::to_string(i);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            return;
        const std::string bytes(bytesEach, 'f');
        const bool full =
            ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytesEach);
        ::close(fd);
        if (full)
            return;
    }
}

TEST(SaveOverAFile, FullOrShortFileSystemKeepsTheOldContent) {
    TempFolder base;
    const std::string big(256 * 1024, 'n');
    const struct {
        const char *what;
        const char *options;
        size_t fill; // bytes a filler file takes; 0 for inodes
        bool secondLink;
        std::string bytes;
        std::string message;
    } rows[] = {
        {"no free inode: rewritten in place", "size=1m,nr_inodes=8", 0, false, kNew, ""},
        {"full disk: the new file cannot be written", "size=64k", 4096, false, big,
         "Stream write error"},
        {"full disk while writing in place: the old content goes back", "size=64k", 4096, true, big,
         "Stream write error"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const std::string folder = base.Path(row.what);
        SmallFileSystem small(folder, row.options);
        if (!small.Mounted())
            GTEST_SKIP() << "mounting a small file system needs root";
        const std::string path = WriteOld(folder + "/list.txt");
        if (row.secondLink)
            ::link(path.c_str(), (folder + "/other name.txt").c_str());
        Fill(folder, row.fill);
        std::vector<std::string> names = TempFolder::NamesIn(folder);
        EXPECT_EQ(Save(path, row.bytes), row.message);
        EXPECT_EQ(TempFolder::Read(path), row.message.empty() ? row.bytes : kOld);
        EXPECT_EQ(StatOf(path).st_size, static_cast<off_t>(TempFolder::Read(path).size()));
        EXPECT_EQ(TempFolder::NamesIn(folder), names);
    }
}

TEST(SaveOverAFile, BindMountedFileIsRewrittenInPlace) {
    TempFolder folder;
    const std::string elsewhere = folder.Write("elsewhere.txt", kOld);
    const std::string path = folder.Write("list.txt", "");
    if (::mount(elsewhere.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "a bind mount needs root";
    EXPECT_EQ(Save(path, kNew), "");
    EXPECT_EQ(TempFolder::Read(path), kNew);
    ::umount2(path.c_str(), MNT_DETACH);
    EXPECT_EQ(TempFolder::Read(elsewhere), kNew);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"elsewhere.txt", "list.txt"}));
}

// Killed part-way through a long save, the saver leaves nothing behind:
// the new file has no name until it is complete.
TEST(SaveOverAFile, KilledSaveLeavesNoFileBehind) {
    TempFolder folder;
    const std::string path = folder.Write("list.txt", kOld);
    const pid_t child = ::fork();
    if (child == 0) {
        Save(path, std::string(256u << 20, 'n'));
        ::_exit(0);
    }
    // Killed once it has written some of it, or after it ended.
    const std::string io = "/proc/" + std::to_string(child) + "/io";
    for (int i = 0; i < 10000; ++i) {
        const std::string counts = TempFolder::Read(io);
        const size_t at = counts.find("wchar: ");
        if (at == std::string::npos || std::stoull(counts.substr(at + 7)) > (16u << 20))
            break;
        ::usleep(1000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"list.txt"});
    const std::string left = TempFolder::Read(path);
    EXPECT_TRUE(left == kOld || left.size() == (256u << 20)) << left.size();
}

} // namespace
