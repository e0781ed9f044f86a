// SPDX-License-Identifier: GPL-3.0-or-later

// Saving over an existing file keeps what the file is, and a failure keeps
// what it held. The cases about owners and permissions run as another user
// in a child process, so that they run as root (in CI) too.
#include "platform/files/FileSaving.h"
#include "KilledSave.h"
#include "OtherUser.h"
#include "TempFolder.h"
#include "platform/Exceptions.h"
#include "platform/files/SaveNames.h"
#include "platform/files/SaveSteps.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

// The two lists differ in text and in length, 13 bytes against 19, so a file that was left alone,
// rewritten or half-written cannot pass for another outcome.
const std::string kOld = "stara lista\r\n";
const std::string kNew = "1. Nowa\r\n2. Lista\r\n";

// Uses lstat, so a symbolic link is described itself and not the file it leads to. The struct
// starts as zeros and a failed call leaves it so, which lets the cases below take st_nlink 0 to
// mean that no such name exists.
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

// The mode is set after the owner because a chown can clear the set-user and set-group bits.
// ASSERT leaves just this function, which must therefore return void; the caller goes on after a
// failure.
void Own(const std::string &path, uid_t user, gid_t group, mode_t mode) {
    ASSERT_EQ(::chown(path.c_str(), user, group), 0) << path;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// What a file holds, read even where a case lets its owner only write it:
// without root, the saver is this process, and such a file is its own.
std::string HeldBy(const std::string &path) {
    // Uses stat, which follows links, unlike StatOf. Root reads past the permission bits, and a
    // name that leads nowhere is passed straight on to the ordinary read.
    struct stat status {};
    if (::geteuid() == 0 || ::stat(path.c_str(), &status) != 0 || (status.st_mode & S_IRUSR))
        return TempFolder::Read(path);
    // Read permission is lent for the one read and taken back, so the save still meets the mode
    // the case set up: 0200 becomes 0600 and then 0200 again. The mask 07777 drops the file type
    // bits that st_mode also carries. Neither chmod changes the inode number, which is compared
    // later.
    EXPECT_EQ(::chmod(path.c_str(), status.st_mode | S_IRUSR), 0) << path;
    const std::string held = TempFolder::Read(path);
    EXPECT_EQ(::chmod(path.c_str(), status.st_mode & 07777), 0) << path;
    return held;
}

// The names in a folder that a save may not have made yet.
std::vector<std::string> NamesIfAny(const std::string &folder) {
    // With an error code the check reports a missing folder as false instead of throwing, and the
    // caller gets an empty list. Copies() relies on this, as a save that needs no copy may make no
    // folder.
    std::error_code error;
    return std::filesystem::is_directory(folder, error) ? TempFolder::NamesIn(folder)
                                                        : std::vector<std::string>{};
}

// The user's state folder, where a copy goes when the file's own folder
// takes none, set for this process and the savers it starts.
class StateFolder {
  public:
    // The folder has mode 0700, so a saver running as another user could not even enter it unless
    // it were handed over. The variable is set in this process and child processes inherit it, so
    // the object must exist before a save starts and until it ends.
    StateFolder(const TempFolder &base, bool forTheSaver) : path_(base.Path("state")) {
        ::mkdir(path_.c_str(), 0700);
        if (forTheSaver) {
            EXPECT_EQ(::chown(path_.c_str(), kSaverUser, kSaverGroup), 0);
        }
        ::setenv("XDG_STATE_HOME", path_.c_str(), 1);
    }
    // Unset again so that a later test does not look for copies in a folder that is gone by then.
    ~StateFolder() { ::unsetenv("XDG_STATE_HOME"); }
    // Gives the name without making the folder: a save, a case's own preparation or a mount does
    // that.
    std::string Korvatins() const { return path_ + "/korvatin"; }
    std::vector<std::string> Copies() const { return NamesIfAny(Korvatins()); }

  private:
    std::string path_;
};

// What the inode number must show afterwards. Replaced means that the name leads to a new file,
// InPlace that it leads to the same one. Rows whose save fails use InPlace too, since a file left
// alone keeps its inode.
enum class Way { Replaced, InPlace };

struct SaveCase {
    const char *what;
    // Such rows set owners themselves in prepare, so the loop does not hand their files to the
    // saver afterwards. They are passed over when the process cannot become other users.
    bool needsOtherUsers;
    // Makes the files in the case's own folder, which the saver owns;
    // returns the name to save to.
    std::function<std::string(const TempFolder &, const std::string &folder)> prepare;
    // Otherwise the start of the message: the loop appends the name that was saved to, so "Cannot
    // create file " is compared as that text followed by the target.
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
         // Group write lets the saver make files here, but a user without root cannot give a file
         // to kOtherUser. A new file would thus change the owner, and the list has to be rewritten
         // where it is.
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
         // The owner of a file may give it to a group he belongs to, so here a new file can take
         // on owner, group and mode, and replacing loses nothing.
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
         // Putting a new file under list.txt would leave the other name with the old list and
         // split the two. Writing into the shared inode changes both, which is what the check
         // reads back through the other name.
         const std::string path = WriteOld(In(folder, "list.txt"));
         EXPECT_EQ(::link(path.c_str(), In(folder, "other name.txt").c_str()), 0);
         return path;
     },
     "", Way::InPlace,
     [](const std::string &folder, const std::string &target) {
         EXPECT_EQ(TempFolder::Read(In(folder, "other name.txt")), kNew);
         EXPECT_EQ(StatOf(target).st_nlink, 2u);
     }},
    {"a file with an ACL entry and user attributes", false,
     [](const TempFolder &, const std::string &folder) {
         const std::string path = WriteOld(In(folder, "list.txt"));
         ::chmod(path.c_str(), 0640);
         // setfacl recomputes the mask as the union of the named user's and the group's rights: rw
         // for 61002 joined with r for the group gives rw. The mode therefore goes from 0640 to
         // the 0660 that the check expects.
         EXPECT_EQ(std::system(("setfacl -m u:61002:rw '" + path + "'").c_str()), 0);
         EXPECT_EQ(::setxattr(path.c_str(), "user.note", "keep", 4, 0), 0);
         EXPECT_EQ(::setxattr(path.c_str(), "user.one", "y", 1, 0), 0);
         EXPECT_EQ(::setxattr(path.c_str(), "user.empty", "", 0, 0), 0);
         return path;
     },
     "", Way::Replaced,
     [](const std::string &, const std::string &target) {
         EXPECT_EQ(Attribute(target, "user.note"), "keep");
         EXPECT_EQ(Attribute(target, "user.one"), "y");
         EXPECT_EQ(Attribute(target, "user.empty"), "");
         EXPECT_NE(Attribute(target, "system.posix_acl_access"), "<none>");
         // The ACL's mask shows as the group bits.
         EXPECT_EQ(StatOf(target).st_mode & 07777, 0660u);
     }},
    {"a writable file in a folder the saver cannot write, where a killed save left an unfinished "
     "copy in the state folder",
     false,
     [](const TempFolder &base, const std::string &folder) {
         // Written while the folder still takes new files. With 0555 the file itself stays
         // writable, but neither a new file nor a copy can be made beside it, so the copy has to
         // go to the state folder.
         const std::string path = WriteOld(In(folder, "list.txt"));
         ::chmod(folder.c_str(), 0555);
         const std::string copies = base.Path("state/korvatin");
         ::mkdir(copies.c_str(), 0700);
         // An unfinished copy under a name built from this very path. The loop expects the state
         // folder to be empty after the row, so the save has to remove this as well as its own
         // copy.
         const std::string left = TempFolder::WriteAt(
             In(copies, UnfinishedName(NameInStateFolder(path), Unfinished::Copy, "Ab3dE9")), kOld);
         // The loop hands over what lies in the case's folder, and these two lie outside it. Left
         // to root, they would keep the saver from writing in the folder or removing the leftover.
         if (CanBecomeOtherUsers()) {
             EXPECT_EQ(::lchown(copies.c_str(), kSaverUser, kSaverGroup), 0);
             EXPECT_EQ(::lchown(left.c_str(), kSaverUser, kSaverGroup), 0);
         }
         return path;
     },
     "", Way::InPlace,
     [](const std::string &folder, const std::string &) { ::chmod(folder.c_str(), 0755); }},
    {"a writable file of another user in a sticky folder", true,
     [](const TempFolder &, const std::string &folder) {
         // In a sticky folder a name may be removed or renamed over by the file's owner, the
         // folder's owner or root. The saver is none of these, so the file cannot be replaced, but
         // mode 0666 lets it be written.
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
         // 251 letters and ".txt" make 255 bytes, the most a Linux file name may have. A working
         // name formed by adding to it, such as one with ".korvatin-backup" at its end, would come
         // to 271 bytes and be refused.
         return WriteOld(In(folder, std::string(251, 'n') + ".txt"));
     },
     "",
     Way::Replaced,
     {}},
    {"a symbolic link to a file that does not exist yet", false,
     [](const TempFolder &, const std::string &folder) {
         // The save has to make the file the link names, made.txt in the link's own folder, and
         // leave the link as it is. A rename over list.txt would destroy the link.
         const std::string link = In(folder, "list.txt");
         EXPECT_EQ(::symlink("made.txt", link.c_str()), 0);
         return link;
     },
     "", Way::Replaced,
     [](const std::string &folder, const std::string &target) {
         EXPECT_TRUE(S_ISLNK(StatOf(target).st_mode));
         EXPECT_EQ(TempFolder::Read(In(folder, "made.txt")), kNew);
     }},
    {"a chain of symbolic links through other folders, relative and absolute", false,
     [](const TempFolder &, const std::string &folder) {
         ::mkdir(In(folder, "sub").c_str(), 0755);
         WriteOld(In(folder, "real.txt"));
         // The path runs from list.txt to sub/first, by an absolute name to sub/second, and by
         // ../real.txt back to the case's folder. A relative link counts from the folder it lies
         // in, so resolving the last step from list.txt's folder would look one level too high.
         EXPECT_EQ(::symlink("../real.txt", In(folder, "sub/second").c_str()), 0);
         EXPECT_EQ(::symlink(In(folder, "sub/second").c_str(), In(folder, "sub/first").c_str()), 0);
         EXPECT_EQ(::symlink("sub/first", In(folder, "list.txt").c_str()), 0);
         return In(folder, "list.txt");
     },
     "", Way::Replaced,
     [](const std::string &folder, const std::string &target) {
         EXPECT_TRUE(S_ISLNK(StatOf(target).st_mode));
         EXPECT_TRUE(S_ISLNK(StatOf(In(folder, "sub/first")).st_mode));
         EXPECT_TRUE(S_ISLNK(StatOf(In(folder, "sub/second")).st_mode));
         EXPECT_EQ(TempFolder::Read(In(folder, "real.txt")), kNew);
     }},
    {"symbolic links in a loop",
     false,
     [](const TempFolder &, const std::string &folder) {
         // Following either link comes back to the other without reaching a file. The save must
         // give up with a message, and the inode compared afterwards is that of the link list.txt.
         EXPECT_EQ(::symlink("other.txt", In(folder, "list.txt").c_str()), 0);
         EXPECT_EQ(::symlink("list.txt", In(folder, "other.txt").c_str()), 0);
         return In(folder, "list.txt");
     },
     "Cannot create file ",
     Way::InPlace,
     {}},
    {"a file the saver may write but not read, with one name", false,
     [](const TempFolder &, const std::string &folder) {
         // Replacing does not need the old content, so a file that cannot be read can still be
         // saved over. The new file must get 0200 as well.
         const std::string path = WriteOld(In(folder, "list.txt"));
         ::chmod(path.c_str(), 0200);
         return path;
     },
     "", Way::Replaced,
     [](const std::string &, const std::string &target) {
         // Looked at before the next line lends read permission, which the loop needs in order to
         // read the saved list when it does not run as root.
         EXPECT_EQ(StatOf(target).st_mode & 07777, 0200u);
         ::chmod(target.c_str(), 0600);
     }},
    {"a file without an ACL in a folder whose default ACL new files get", false,
     [](const TempFolder &, const std::string &folder) {
         // The list is written before the folder gets its default ACL, so it has none. A new file
         // made in the folder inherits one, which has to be taken off again, or replacing the list
         // would give user 61002 rights it did not have.
         const std::string path = WriteOld(In(folder, "list.txt"));
         ::chmod(path.c_str(), 0644);
         EXPECT_EQ(std::system(("setfacl -d -m u:61002:rwx '" + folder + "'").c_str()), 0);
         return path;
     },
     "", Way::Replaced,
     [](const std::string &, const std::string &target) {
         EXPECT_EQ(Attribute(target, "system.posix_acl_access"), "<none>");
         EXPECT_EQ(StatOf(target).st_mode & 07777, 0644u);
     }},
    {"leftovers of saves that were killed, and one still running", false,
     [](const TempFolder &, const std::string &folder) {
         WriteOld(In(folder, ".korvatin-Ab3dE9"));
         const std::string running = WriteOld(In(folder, ".korvatin-Zx81qP"));
         // A flock lock belongs to the open file and not to the process, so a saver that opens the
         // name itself meets the lock even when it runs in this same process. The descriptor stays
         // open until the check, which keeps the lock through the save.
         heldLock = ::open(running.c_str(), O_RDONLY | O_CLOEXEC);
         ::flock(heldLock, LOCK_EX);
         return WriteOld(In(folder, "list.txt"));
     },
     "", Way::Replaced,
     [](const std::string &folder, const std::string &) {
         ::close(heldLock);
         // A link count of 0 is StatOf's sign for a missing name: the locked file must still be
         // there and the unlocked one must be gone.
         EXPECT_NE(StatOf(In(folder, ".korvatin-Zx81qP")).st_nlink, 0u);
         EXPECT_EQ(StatOf(In(folder, ".korvatin-Ab3dE9")).st_nlink, 0u);
     }},
    {"a second hard link, beside a file that has the copy's name", false,
     [](const TempFolder &, const std::string &folder) {
         const std::string path = WriteOld(In(folder, "list.txt"));
         EXPECT_EQ(::link(path.c_str(), In(folder, "other name.txt").c_str()), 0);
         // The second link forces a rewrite in place, which needs a copy, and the copy's usual
         // name is already taken. The save has to go through without writing over this file or
         // removing it.
         TempFolder::WriteAt(In(folder, "list.txt.korvatin-backup"), "not ours");
         return path;
     },
     "", Way::InPlace,
     [](const std::string &folder, const std::string &) {
         EXPECT_EQ(TempFolder::Read(In(folder, "list.txt.korvatin-backup")), "not ours");
     }},
    {"a file the saver may write but not read, so that no copy can be kept", false,
     [](const TempFolder &, const std::string &folder) {
         // The second link rules out replacing, and a rewrite in place must first copy the old
         // list, which mode 0200 forbids. The save is refused, since a failure midway could not be
         // undone.
         const std::string path = WriteOld(In(folder, "list.txt"));
         EXPECT_EQ(::link(path.c_str(), In(folder, "other name.txt").c_str()), 0);
         ::chmod(path.c_str(), 0200);
         return path;
     },
     "Cannot create file ", Way::InPlace,
     [](const std::string &, const std::string &target) { ::chmod(target.c_str(), 0600); }},
    {"the same with one byte in it", false,
     [](const TempFolder &, const std::string &folder) {
         // One byte is the least that can be lost, so this is the boundary to the empty file in
         // the next row: it must still be refused.
         const std::string path = TempFolder::WriteAt(In(folder, "list.txt"), "x");
         EXPECT_EQ(::link(path.c_str(), In(folder, "other name.txt").c_str()), 0);
         ::chmod(path.c_str(), 0200);
         return path;
     },
     "Cannot create file ", Way::InPlace,
     [](const std::string &, const std::string &target) { ::chmod(target.c_str(), 0600); }},
    {"the same empty, where there is nothing to copy", false,
     [](const TempFolder &, const std::string &folder) {
         // With no bytes in the file a failed rewrite has nothing to put back, so being unable to
         // read it is no reason to refuse.
         const std::string path = TempFolder::WriteAt(In(folder, "list.txt"), "");
         EXPECT_EQ(::link(path.c_str(), In(folder, "other name.txt").c_str()), 0);
         ::chmod(path.c_str(), 0200);
         return path;
     },
     "", Way::InPlace,
     [](const std::string &folder, const std::string &target) {
         ::chmod(target.c_str(), 0600);
         EXPECT_EQ(TempFolder::Read(In(folder, "other name.txt")), kNew);
     }},
    {"a read-only file",
     false,
     [](const TempFolder &, const std::string &folder) {
         // The folder is writable, so a rename over the list would succeed in spite of its mode.
         // The save has to respect the file's own permission and refuse.
         const std::string path = WriteOld(In(folder, "list.txt"));
         ::chmod(path.c_str(), 0444);
         return path;
     },
     "Cannot create file ",
     Way::InPlace,
     {}},
};

// For every row that can run, the file is made, its inode, content and folder listing are noted,
// the save is run, and the three are compared with what the row promises. The row's own check
// comes between, as it may undo a mode that blocks reading.
TEST(SaveOverAFile, KeepsWhatTheFileIs) {
    const bool asOtherUser = CanBecomeOtherUsers();
    TempFolder base;
    ::chmod(base.Path("").c_str(), 0755);
    const StateFolder state(base, asOtherUser);
    int number = 0;
    for (const SaveCase &row : kCases) {
        SCOPED_TRACE(row.what);
        if (row.needsOtherUsers && !asOtherUser) {
            std::cout << "not run, needs root to make other users' files: " << row.what << "\n";
            continue;
        }
        // Each row that runs gets a folder of its own, so files one row leaves cannot be counted
        // in the listing of the next. The state folder is shared by them all.
        const std::string folder = base.Path("case" + std::to_string(++number));
        ::mkdir(folder.c_str(), 0755);
        if (asOtherUser)
            Own(folder, kSaverUser, kSaverGroup, 0755);
        const std::string target = row.prepare(base, folder);
        if (asOtherUser && !row.needsOtherUsers) {
            // The files were made by root and are handed to the saver here. lchown changes a link
            // itself and not the file it names. Entries inside subfolders are not reached and keep
            // their owner.
            for (const auto &entry : std::filesystem::directory_iterator(folder))
                EXPECT_EQ(::lchown(entry.path().c_str(), kSaverUser, kSaverGroup), 0);
        }
        const ino_t before = StatOf(target).st_ino;
        // Read through HeldBy because some rows have a mode of 0200 by now, which a plain read
        // without root could not get past.
        const std::string heldBefore = HeldBy(target);
        const std::vector<std::string> namesBefore = TempFolder::NamesIn(folder);
        const std::string message = asOtherUser
                                        ? RunAsSaver([&] { return SaveMessage(target, kNew); })
                                        : SaveMessage(target, kNew);
        // First, as it may give the saver's file back to the test.
        if (row.check)
            row.check(folder, target);
        if (row.message.empty()) {
            EXPECT_EQ(message, "");
            EXPECT_EQ(TempFolder::Read(target), kNew);
        } else {
            // The message names the path the save was asked for, even where that is a link, and
            // the old content must still be there.
            EXPECT_EQ(message, row.message + target);
            EXPECT_EQ(TempFolder::Read(target), heldBefore);
        }
        // The number noted before the save tells the two ways apart. Where the target is a link,
        // lstat gives the number of the link, which says nothing about the file behind it, so a
        // Replaced row is not compared then.
        if (row.way == Way::InPlace) {
            EXPECT_EQ(StatOf(target).st_ino, before);
        } else if (!S_ISLNK(StatOf(target).st_mode)) {
            EXPECT_NE(StatOf(target).st_ino, before);
        }
        // Holds for refused saves as well as for those that succeed: a copy is kept past the end
        // only when the old list could not be put back.
        EXPECT_EQ(state.Copies(), std::vector<std::string>{});
        // Nothing of the save's own is left, and nothing else went.
        std::vector<std::string> namesAfter = TempFolder::NamesIn(folder);
        // The two listings may differ in two names: made.txt, which the save makes through the
        // dangling link, and the unlocked leftover, which it removes. The locked leftover stays in
        // both lists and so must survive.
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
    // If the folder exists already, mkdir fails without harm and the mount covers it. The result
    // is remembered so that the destructor does not unmount what was not mounted.
    SmallFileSystem(const std::string &folder, const std::string &options) : folder_(folder) {
        ::mkdir(folder.c_str(), 0755);
        mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    // MNT_DETACH takes the mount away from the tree at once, even if something still has a file
    // open in it. This has to happen before the TempFolder below it is removed.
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
    // With 0 bytes the write returns 0 as asked, so filling goes on until open finds no inode.
    // With 4096 bytes a short or failed write ends it: on 64 KiB in 4 KiB pages the list takes one
    // page, fifteen fillers take the rest, and the sixteenth stays empty.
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
    const StateFolder state(base, false);
    // 256 KiB is four times the 64 KiB file system, so this list cannot fit even where nothing
    // else takes room.
    const std::string big(256 * 1024, 'n');
    // A second link decides the way: without it the save tries a new file first, with it the list
    // is rewritten in place after a copy. In the first row there is no inode for a new file or for
    // a copy beside the list, yet the list's own block has room for the 19 new bytes.
    const struct {
        const char *what;
        const char *options;
        size_t fill; // bytes a filler file takes; 0 for inodes
        bool secondLink;
        bool stateFull; // the state folder is full too
        std::string bytes;
        std::string message; // the file's name follows "Cannot create file "
    } rows[] = {
        {"no free inode: rewritten in place, the copy kept in the state folder",
         "size=1m,nr_inodes=8", 0, false, false, kNew, ""},
        {"full disk: the new file cannot be written", "size=64k", 4096, false, false, big,
         "Stream write error"},
        {"full disk while writing in place: the old content goes back from the copy", "size=64k",
         4096, true, false, big, "Stream write error"},
        {"full disk and a full state folder: no copy, so the file is not touched", "size=64k", 4096,
         true, true, kNew, "Cannot create file "},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const std::string folder = base.Path(row.what);
        // Both mounts live for one row and are undone at its end, so the next row starts with an
        // empty state folder that has its full 64 KiB again.
        SmallFileSystem small(folder, row.options);
        SmallFileSystem smallState(state.Korvatins(), "size=64k");
        if (!small.Mounted() || !smallState.Mounted())
            GTEST_SKIP() << "mounting a small file system needs root";
        const std::string path = WriteOld(folder + "/list.txt");
        if (row.secondLink) {
            EXPECT_EQ(::link(path.c_str(), (folder + "/other name.txt").c_str()), 0);
        }
        // Filled after the list and its second name exist, since neither could be made afterwards.
        Fill(folder, row.fill);
        if (row.stateFull)
            Fill(state.Korvatins(), 4096);
        // The listing is taken with the fillers in it, so a name the save adds or removes shows up
        // as a difference.
        const std::vector<std::string> names = TempFolder::NamesIn(folder);
        const std::vector<std::string> stateNames = TempFolder::NamesIn(state.Korvatins());
        const std::string message = SaveMessage(path, row.bytes);
        // A message that starts with "Cannot" ends in the file's name, while "Stream write error"
        // stands alone. In either case the old list must still be there whole.
        EXPECT_EQ(message, row.message.starts_with("Cannot") ? row.message + path : row.message);
        EXPECT_EQ(TempFolder::Read(path), row.message.empty() ? row.bytes : kOld);
        EXPECT_EQ(StatOf(path).st_size, static_cast<off_t>(TempFolder::Read(path).size()));
        EXPECT_EQ(TempFolder::NamesIn(folder), names);
        EXPECT_EQ(TempFolder::NamesIn(state.Korvatins()), stateNames);
    }
}

// The step watcher is a plain function and can capture nothing, so the path reaches it through
// this variable, which must be set before the watcher is.
std::string shrinking; // the list that another program cuts while it is copied

void CutWhenCopied(SaveStep step) {
    // The cut comes once the copy has been opened, while the save still expects the 13 bytes the
    // list had. Just "star" is left to read, so the copy comes out short.
    if (step == SaveStep::CopyOpened && ::truncate(shrinking.c_str(), 4) != 0)
        ADD_FAILURE() << "the list could not be cut";
}

// A list that another program cuts while its copy is made has no whole
// copy, so it is not rewritten.
TEST(SaveOverAFile, ListCutWhileCopiedIsLeftAlone) {
    TempFolder folder;
    const StateFolder state(folder, false);
    shrinking = folder.Write("list.txt", kOld);
    // Without a second name the list would be replaced and no copy would be made, so the step
    // being watched for would not come.
    ASSERT_EQ(::link(shrinking.c_str(), folder.Path("other name.txt").c_str()), 0);
    WatchSaveSteps(&CutWhenCopied);
    const std::string message = SaveMessage(shrinking, kNew);
    // The watcher is shared by the whole process, so it is taken off before later tests save
    // anything.
    WatchSaveSteps(nullptr);
    EXPECT_EQ(message, "Cannot create file " + shrinking);
    // The four bytes are what the other program left. The save must not put its own list there,
    // nor try to restore the longer one.
    EXPECT_EQ(TempFolder::Read(shrinking), kOld.substr(0, 4));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"list.txt", "other name.txt", "state"}));
    EXPECT_EQ(state.Copies(), std::vector<std::string>{});
}

// Files may grow no further than a megabyte once the rewrite has begun, so
// that neither the new list nor the old one put back can be written whole.
void LimitFilesOnceRewriting(SaveStep step) {
    if (step != SaveStep::RewritePiece)
        return;
    // The hard limit is lowered too, so it holds for the rest of the process, which is why this
    // runs in a forked child. Without ignoring SIGXFSZ the signal would kill the saver at the
    // limit, where the test wants the write to fail. By the first RewritePiece the copy is already
    // complete and is not affected.
    const rlimit limit{1u << 20, 1u << 20};
    ::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

// Where a rewrite fails and the old list cannot be put back either, its
// copy stays, under the name that says what it is.
TEST(SaveOverAFile, OldListThatCannotGoBackKeepsItsCopy) {
    TempFolder folder;
    const StateFolder state(folder, false);
    const std::string path = folder.Write("list.txt", kOldList);
    ASSERT_EQ(::link(path.c_str(), folder.Path("other name.txt").c_str()), 0);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    // The child ends with _exit, so it does not run the destructors of the folders the parent
    // still has to inspect, nor the rest of the test program. The outcome of the save comes back
    // as its exit status.
    if (child == 0) {
        EndWithParent(parent);
        WatchSaveSteps(&LimitFilesOnceRewriting);
        ::_exit(SaveMessage(path, kNewList) == "Stream write error" ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "no write error reported";
    // The copy lies beside the list, since that folder takes new files. It is the one name added
    // to those the test made.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"list.txt", "list.txt.korvatin-backup",
                                                        "other name.txt", "state"}));
    EXPECT_EQ(TempFolder::Read(folder.Path("list.txt.korvatin-backup")), kOldList);
}

// A name that something is mounted on cannot be renamed over, so the list has to be rewritten
// through the mount.
TEST(SaveOverAFile, BindMountedFileIsRewrittenInPlace) {
    TempFolder folder;
    const std::string elsewhere = folder.Write("elsewhere.txt", kOld);
    // The empty file merely serves as the place to mount on. After unmounting, the new list must
    // be found in elsewhere.txt, which shows that the mounted file itself was written.
    const std::string path = folder.Write("list.txt", "");
    if (::mount(elsewhere.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "a bind mount needs root";
    EXPECT_EQ(SaveMessage(path, kNew), "");
    EXPECT_EQ(TempFolder::Read(path), kNew);
    ::umount2(path.c_str(), MNT_DETACH);
    EXPECT_EQ(TempFolder::Read(elsewhere), kNew);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"elsewhere.txt", "list.txt"}));
}

// A save killed at each of its steps, as a crash or a power cut would stop
// it: afterwards the file holds the old list or the new one whole, or else a
// copy of the old list is left, and nothing else of the save's own is.
struct KilledSaveWay {
    const char *what;
    bool needsOtherUsers;
    bool copyInStateFolder; // the file's folder takes no new file
    // Makes the file in its folder and returns its name.
    std::function<std::string(const std::string &folder)> prepare;
    // Decides whether the saver is expected to be killed: at a step that is not listed here the
    // save must run to its end untouched. Membership alone counts, not the order.
    std::vector<SaveStep> passes; // the steps the save passes
};

const std::vector<SaveStep> kReplacing = {SaveStep::Started, SaveStep::NewFilePiece,
                                          SaveStep::NewFileOnDisk, SaveStep::NewFilePlaced,
                                          SaveStep::Finished};
const std::vector<SaveStep> kRewriting = {
    SaveStep::Started,       SaveStep::CopyOpened,   SaveStep::CopyPiece,
    SaveStep::CopyOnDisk,    SaveStep::RewritePiece, SaveStep::Truncated,
    SaveStep::RewriteOnDisk, SaveStep::CopyRemoved,  SaveStep::Finished};

// Takes its own copy of the steps and adds one at the end, although that step comes early in the
// save. This is enough because the list is searched and not compared in order.
std::vector<SaveStep> With(std::vector<SaveStep> steps, SaveStep more) {
    steps.push_back(more);
    return steps;
}

const KilledSaveWay kKilledSaveWays[] = {
    {"replaced", false, false,
     [](const std::string &folder) {
         return TempFolder::WriteAt(In(folder, "list.txt"), kOldList);
     },
     kReplacing},
    {"rewritten in place: a second hard link", false, false,
     [](const std::string &folder) {
         const std::string path = TempFolder::WriteAt(In(folder, "list.txt"), kOldList);
         EXPECT_EQ(::link(path.c_str(), In(folder, "other name.txt").c_str()), 0);
         return path;
     },
     kRewriting},
    {"rewritten in place: another user's file in a shared folder", true, false,
     [](const std::string &folder) {
         Own(folder, 0, kSharedGroup, 02775);
         const std::string path = TempFolder::WriteAt(In(folder, "list.txt"), kOldList);
         Own(path, kOtherUser, kSharedGroup, 0664);
         return path;
     },
     // A new file is written first, and found unable to take the owner.
     With(kRewriting, SaveStep::NewFilePiece)},
    {"rewritten in place: a read-only folder", false, true,
     [](const std::string &folder) {
         // The file is written before the folder is closed to new names. The folder then takes
         // neither a new file nor a copy, so the copy is looked for in the state folder.
         const std::string path = TempFolder::WriteAt(In(folder, "list.txt"), kOldList);
         ::chmod(folder.c_str(), 0555);
         return path;
     },
     kRewriting},
};

// Runs every way against every kill point, each pair in a fresh folder. After the kill it looks at
// the list, at the copy and at the names left, then saves again to see that the remains of the
// first save do not stand in the way.
TEST(SaveOverAFile, KilledAtAnyStepLeavesAListWhole) {
    const bool asOtherUser = CanBecomeOtherUsers();
    TempFolder base;
    ::chmod(base.Path("").c_str(), 0755);
    const StateFolder state(base, asOtherUser);
    int number = 0;
    for (const KilledSaveWay &way : kKilledSaveWays) {
        if (way.needsOtherUsers && !asOtherUser) {
            std::cout << "not run, needs root to make other users' files: " << way.what << "\n";
            continue;
        }
        for (const KillPoint &point : kKillPoints) {
            SCOPED_TRACE(std::string(way.what) + ", killed " + point.what);
            const std::string folder = base.Path("case" + std::to_string(++number));
            ::mkdir(folder.c_str(), 0755);
            if (asOtherUser)
                Own(folder, kSaverUser, kSaverGroup, 0755);
            const std::string target = way.prepare(folder);
            if (asOtherUser && !way.needsOtherUsers) {
                for (const auto &entry : std::filesystem::directory_iterator(folder))
                    EXPECT_EQ(::lchown(entry.path().c_str(), kSaverUser, kSaverGroup), 0);
            }
            const std::vector<std::string> namesBefore = TempFolder::NamesIn(folder);

            const bool killed = SaveKilledAt(target, point);
            // Checked in both directions: a listed step must be reached and kill the saver, and an
            // unlisted one must not be reached. A change to the steps of a save therefore has to
            // be made in the passes lists too.
            EXPECT_EQ(killed, std::ranges::count(way.passes, point.step) > 0);
            // Where the copy of the old list may be, and its one name there.
            const std::string copyFolder = way.copyInStateFolder ? state.Korvatins() : folder;
            // In the state folder the name is derived from the list's path, as lists from many
            // folders may share it. Beside the list a fixed ending is enough.
            const std::string copyName = way.copyInStateFolder
                                             ? CopyName(NameInStateFolder(target), 1)
                                             : "list.txt.korvatin-backup";
            std::vector<std::string> left = NamesIfAny(copyFolder);
            const bool copyLeft = std::ranges::count(left, copyName) > 0;
            const std::string holds = Holds(TempFolder::Read(target));
            std::cout << way.what << ", killed " << point.what << ": the file holds " << holds
                      << (copyLeft ? "; a copy " + Holds(TempFolder::Read(In(copyFolder, copyName)))
                                   : "; no copy")
                      << "\n";
            // While a copy is left the list itself may be half-written, so the copy has to be the
            // whole old list. Without one the list must be whole, be it old or new.
            if (copyLeft)
                EXPECT_EQ(Holds(TempFolder::Read(In(copyFolder, copyName))), "the old list");
            else
                EXPECT_NE(holds, "neither");
            // With the copy set aside nothing may be left over, so an unfinished file would show
            // here. For a read-only folder it is the state folder that is examined, and it must be
            // empty.
            std::erase(left, copyName);
            EXPECT_EQ(left, way.copyInStateFolder ? std::vector<std::string>{} : namesBefore);

            // The next save goes through, and leaves no more than the killed one did.
            const std::string message =
                asOtherUser ? RunAsSaver([&] { return SaveMessage(target, kNewList); })
                            : SaveMessage(target, kNewList);
            EXPECT_EQ(message, "");
            EXPECT_EQ(Holds(TempFolder::Read(target)), "the new list");
            std::vector<std::string> after = NamesIfAny(copyFolder);
            // The next save neither removes the copy that the killed one left nor leaves one where
            // there was none. The lines after this reopen the folder and delete a copy in the
            // shared state folder, which would otherwise be found at the next kill point.
            EXPECT_EQ(std::ranges::count(after, copyName) > 0, copyLeft);
            ::chmod(folder.c_str(), 0755);
            ::unlink(In(state.Korvatins(), copyName).c_str());
        }
    }
}

// The copy of the old list that a rewrite in place keeps is readable by
// whoever could read the list and by no one else, and a state folder made
// for it is the user's alone.
TEST(SaveOverAFile, CopyIsReadableAsTheListWas) {
    if (!CanBecomeOtherUsers())
        GTEST_SKIP() << "needs root to make other users' files";
    TempFolder base;
    ::chmod(base.Path("").c_str(), 0755);
    // The saver's home, where the state folder's parents do not exist yet.
    ::mkdir(base.Path("home").c_str(), 0755);
    // The saver owns the home, so he can make .local, state and korvatin in it himself.
    // StateFolder is not used here because it would make the folder in advance.
    Own(base.Path("home"), kSaverUser, kSaverGroup, 0755);
    const std::string stateHome = base.Path("home/.local/state");
    ::setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
    // The copy keeps the list's read bits for group and others but not their write bits: 0666
    // gives 0644 and 0660 gives 0640. Where the saver cannot give the copy to the list's group,
    // the copy has the saver's group and that group gets nothing, so 0646 gives 0604.
    const struct {
        const char *what;
        mode_t mode;
        uid_t owner;
        gid_t group;
        bool folderReadOnly;
        mode_t copyMode;
        gid_t copyGroup;
    } rows[] = {
        {"the saver's list for the group", 0640, kSaverUser, kSaverGroup, false, 0640, kSaverGroup},
        {"the saver's list for all", 0666, kSaverUser, kSaverGroup, false, 0644, kSaverGroup},
        {"the saver's private list", 0600, kSaverUser, kSaverGroup, false, 0600, kSaverGroup},
        {"another user's list for a group of the saver's", 0660, kOtherUser, kSharedGroup, false,
         0640, kSharedGroup},
        {"another user's list for a group the saver is not in", 0646, kOtherUser, kOtherUser, false,
         0604, kSaverGroup},
        {"in the state folder", 0644, kSaverUser, kSaverGroup, true, 0644, kSaverGroup},
    };
    int number = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const std::string folder = base.Path("case" + std::to_string(++number));
        ::mkdir(folder.c_str(), 0755);
        Own(folder, kSaverUser, kSaverGroup, 0755);
        const std::string path = TempFolder::WriteAt(In(folder, "list.txt"), kOldList);
        // The second name forces a rewrite in place, and so a copy, even for lists that the saver
        // owns and could otherwise replace.
        EXPECT_EQ(::link(path.c_str(), In(folder, "other name.txt").c_str()), 0);
        Own(path, row.owner, row.group, row.mode);
        if (row.folderReadOnly)
            ::chmod(folder.c_str(), 0555);

        // Killed when the copy is complete and the rewrite has not begun, because a save that
        // succeeds removes its copy and there would be nothing left to examine.
        EXPECT_TRUE(SaveKilledAt(path, {SaveStep::CopyOnDisk, 1, "with the copy on disk"}));

        const std::string copy =
            row.folderReadOnly ? stateHome + "/korvatin/" + CopyName(NameInStateFolder(path), 1)
                               : In(folder, "list.txt.korvatin-backup");
        EXPECT_EQ(Holds(TempFolder::Read(copy)), "the old list");
        EXPECT_EQ(StatOf(copy).st_mode & 07777, row.copyMode);
        // The saver makes the copy and so owns it, even when the list belongs to another user.
        EXPECT_EQ(StatOf(copy).st_uid, kSaverUser);
        EXPECT_EQ(StatOf(copy).st_gid, row.copyGroup);
        if (row.folderReadOnly) {
            EXPECT_EQ(StatOf(stateHome + "/korvatin").st_mode & 07777, 0700u);
            EXPECT_EQ(StatOf(stateHome + "/korvatin").st_uid, kSaverUser);
        }
        ::chmod(folder.c_str(), 0755);
    }
    ::unsetenv("XDG_STATE_HOME");
}

// Killed part-way through a long save at a moment the test does not pick,
// the saver leaves a list whole: in a new file, which has no name until it
// is complete, or in the copy of the old list.
TEST(SaveOverAFile, KilledSaveLeavesNoFileBehind) {
    // The sizes place each kill inside a phase. The new list has 256 MiB and the old one 20 MiB,
    // so 4 MiB falls within the copy, and 48 MiB is the 20 MiB copy and 28 MiB of the rewrite. In
    // the first row 16 MiB is a small part of the new file.
    const size_t big = 256u << 20;
    const struct {
        const char *what;
        bool secondLink;
        size_t writtenBeforeKill;
    } rows[] = {
        {"replaced", false, 16u << 20},
        {"rewritten in place, killed while the copy is made", true, 4u << 20},
        {"rewritten in place, killed while the list is written", true, 48u << 20},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        TempFolder folder;
        const std::string old(20u << 20, 'o');
        const std::string path = folder.Write("list.txt", old);
        if (row.secondLink) {
            EXPECT_EQ(::link(path.c_str(), folder.Path("other name.txt").c_str()), 0);
        }
        const std::vector<std::string> names = folder.Names();
        const pid_t parent = ::getpid();
        const pid_t child = ::fork();
        if (child == 0) {
            EndWithParent(parent);
            SaveMessage(path, std::string(big, 'n'));
            ::_exit(0);
        }
        // Killed once it has written that much, or after it ended.
        const std::string io = "/proc/" + std::to_string(child) + "/io";
        // Looks about once a millisecond and gives up after 10000 looks, some ten seconds, so a
        // saver that hangs is killed as well. The kill lands somewhere past the mark, which is why
        // the checks below accept more than one outcome.
        for (int i = 0; i < 10000; ++i) {
            const std::string counts = TempFolder::Read(io);
            // The wchar field counts the bytes the process has passed to write calls. Its label
            // with the space is 7 characters long, hence the offset to the number. If the field
            // cannot be found, the wait ends at once.
            const size_t at = counts.find("wchar: ");
            if (at == std::string::npos ||
                std::stoull(counts.substr(at + 7)) > row.writtenBeforeKill)
                break;
            ::usleep(1000);
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        std::vector<std::string> left = folder.Names();
        // Removes the copy's name from the listing and reports whether it was there, so one
        // comparison covers both outcomes: the remaining names must be those from before the save.
        const bool copyLeft = std::erase(left, std::string("list.txt.korvatin-backup")) > 0;
        EXPECT_EQ(left, names);
        // With a copy present the list may be cut off midway, and the copy is compared instead.
        // Without one it must equal the old list or have the full 256 MiB; a rewrite stopped at 28
        // MiB would match neither.
        const std::string holds = TempFolder::Read(path);
        if (copyLeft)
            EXPECT_EQ(TempFolder::Read(folder.Path("list.txt.korvatin-backup")), old);
        else
            EXPECT_TRUE(holds == old || holds.size() == big) << holds.size();
    }
}

} // namespace
