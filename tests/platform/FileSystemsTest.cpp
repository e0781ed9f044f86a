// SPDX-License-Identifier: GPL-3.0-or-later

// Saving where users keep their files: Linux's own file systems and the
// partitions and sticks that come from Windows, which hold no owners or
// modes, some no hard links and no unnamed files, and some no names that
// differ only in case. Each is mounted for the test, and the saves run as
// the file system's owner, an ordinary user.
#include "KilledSave.h"
#include "MountedFileSystem.h"
#include "OtherUser.h"
#include "TempFolder.h"
#include "platform/files/FileSystemLimits.h"
#include "platform/files/SaveNames.h"

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace {

using Kind = MountedFileSystem::Kind;
using Traits = MountedFileSystem::Traits;

const std::string kOld = "stara lista\r\n";
const std::string kNew = "1. Nowa\r\n2. Lista\r\n";

std::string In(const std::string &folder, const std::string &name) {
    return folder + "/" + name;
}

// Every file in the folder with what it holds.
std::map<std::string, std::string> Contents(const std::string &folder) {
    std::map<std::string, std::string> contents;
    for (const std::string &name : TempFolder::NamesIn(folder))
        contents[name] = TempFolder::Read(In(folder, name));
    return contents;
}

std::string Listed(const std::map<std::string, std::string> &contents) {
    std::string listed;
    for (const auto &[name, bytes] : contents)
        listed += name + " (" + Holds(bytes) + ", " + std::to_string(bytes.size()) + " bytes); ";
    return listed.empty() ? "nothing" : listed;
}

// A file system mounted for one test, with a state folder for copies
// beside it, both the saver's.
class OnFileSystem : public testing::TestWithParam<Kind> {
  protected:
    void SetUp() override {
        const std::string why = MountedFileSystem::WhyNotPossible(GetParam());
        if (!why.empty())
            GTEST_SKIP() << why;
        ::chmod(temp_.Path("").c_str(), 0755);
        state_ = temp_.Path("state");
        ::mkdir(state_.c_str(), 0700);
        EXPECT_EQ(::chown(state_.c_str(), kSaverUser, kSaverGroup), 0);
        ::setenv("XDG_STATE_HOME", state_.c_str(), 1);
        mounted_.emplace(GetParam(), temp_.Path("image"), Folder(), kSaverUser, kSaverGroup);
        ASSERT_TRUE(mounted_->Mounted()) << mounted_->Log();
    }
    void TearDown() override { ::unsetenv("XDG_STATE_HOME"); }

    Traits FileSystem() const { return MountedFileSystem::TraitsOf(GetParam()); }
    std::string Folder() const { return temp_.Path("mounted"); }
    // A folder of its own on the file system for a case, the saver's.
    std::string CaseFolder(const std::string &name) const {
        const std::string folder = In(Folder(), name);
        ::mkdir(folder.c_str(), 0755);
        GiveToSaver(folder);
        return folder;
    }
    std::map<std::string, std::string> Copies() const {
        const std::string copies = state_ + "/korvatin";
        std::error_code error;
        return std::filesystem::is_directory(copies, error) ? Contents(copies)
                                                            : std::map<std::string, std::string>{};
    }
    // The case's files, made by the test, belong to the saver; on the
    // file systems that have no owners they do already.
    static void GiveToSaver(const std::string &path) {
        if (::lchown(path.c_str(), kSaverUser, kSaverGroup) != 0)
            return;
    }

  private:
    TempFolder temp_;
    std::string state_;
    std::optional<MountedFileSystem> mounted_;
};

std::string KindName(const testing::TestParamInfo<Kind> &info) {
    const std::string name = MountedFileSystem::TraitsOf(info.param).name;
    return name.substr(0, name.find(' '));
}

struct SaveWay {
    const char *what;
    // Makes the case's files in its folder; the name to save to.
    std::function<std::string(const std::string &folder, const Traits &)> prepare;
    // What the folder holds afterwards.
    std::function<std::map<std::string, std::string>(const Traits &)> after;
    // Whether the save refuses the name with "Cannot create file".
    std::function<bool(const Traits &)> refused = [](const Traits &) { return false; };
    std::function<bool(const Traits &)> applies = [](const Traits &) { return true; };
};

const SaveWay kSaveWays[] = {
    {"a new list with a Polish name",
     [](const std::string &, const Traits &) { return std::string("Lista – żółć.txt"); },
     [](const Traits &fs) {
         if (fs.asciiNames)
             return std::map<std::string, std::string>{};
         return std::map<std::string, std::string>{{"Lista – żółć.txt", kNew}};
     },
     [](const Traits &fs) { return fs.asciiNames; }},
    {"a list saved over",
     [](const std::string &folder, const Traits &) {
         TempFolder::WriteAt(In(folder, "lista.txt"), kOld);
         return std::string("lista.txt");
     },
     [](const Traits &) {
         return std::map<std::string, std::string>{{"lista.txt", kNew}};
     }},
    {"a list with a second hard link, rewritten in place",
     [](const std::string &folder, const Traits &) {
         TempFolder::WriteAt(In(folder, "lista.txt"), kOld);
         EXPECT_EQ(::link(In(folder, "lista.txt").c_str(), In(folder, "druga nazwa.txt").c_str()),
                   0);
         return std::string("lista.txt");
     },
     [](const Traits &) {
         return std::map<std::string, std::string>{{"druga nazwa.txt", kNew}, {"lista.txt", kNew}};
     },
     [](const Traits &) { return false; }, [](const Traits &fs) { return fs.hardLinks; }},
    {"a name that differs only in case from a list there",
     [](const std::string &folder, const Traits &) {
         TempFolder::WriteAt(In(folder, "lista.txt"), kOld);
         return std::string("LISTA.txt");
     },
     [](const Traits &fs) {
         if (fs.caseInsensitive)
             return std::map<std::string, std::string>{{"LISTA.txt", kNew}};
         return std::map<std::string, std::string>{{"LISTA.txt", kNew}, {"lista.txt", kOld}};
     }},
    {"a name with a colon and a question mark",
     [](const std::string &, const Traits &) { return std::string("lista: 1?.txt"); },
     [](const Traits &fs) {
         if (fs.windowsNames)
             return std::map<std::string, std::string>{};
         return std::map<std::string, std::string>{{"lista: 1?.txt", kNew}};
     },
     [](const Traits &fs) { return fs.windowsNames; }},
    {"a list beside what a killed save left",
     [](const std::string &folder, const Traits &) {
         TempFolder::WriteAt(In(folder, "lista.txt"), kOld);
         TempFolder::WriteAt(In(folder, "lista.txt.korvatin-unfinished-Ab3dE9.tmp"), "1. No");
         TempFolder::WriteAt(In(folder, "lista.txt.korvatin-backup-unfinished-Zx81qP.tmp"), kOld);
         return std::string("lista.txt");
     },
     [](const Traits &) {
         return std::map<std::string, std::string>{{"lista.txt", kNew}};
     }},
};

TEST_P(OnFileSystem, SavesEveryWay) {
    int number = 0;
    for (const SaveWay &way : kSaveWays) {
        if (!way.applies(FileSystem()))
            continue;
        SCOPED_TRACE(std::string(FileSystem().name) + ": " + way.what);
        const std::string folder = CaseFolder("case" + std::to_string(++number));
        const std::string name = way.prepare(folder, FileSystem());
        for (const std::string &made : TempFolder::NamesIn(folder))
            GiveToSaver(In(folder, made));
        const std::string path = In(folder, name);

        const std::string message = RunAsSaver([&] { return SaveMessage(path, kNew); });

        EXPECT_EQ(message, way.refused(FileSystem()) ? "Cannot create file " + path : "");
        const auto contents = Contents(folder);
        EXPECT_EQ(contents, way.after(FileSystem())) << Listed(contents);
        EXPECT_EQ(Copies(), (std::map<std::string, std::string>{}));
    }
}

// Killed at each of its steps where the file system has no unnamed files,
// a save leaves the list whole under its name, and beside it at most files
// that say what they are: the unfinished new list or copy, which the next
// save removes, or the whole copy of the old list, which stays until the
// user removes it.
TEST_P(OnFileSystem, KilledSaveLeavesWhatSaysWhatItIs) {
    struct Way {
        const char *what;
        bool secondLink;
    };
    const Way ways[] = {{"replaced", false}, {"rewritten in place: a second hard link", true}};
    int number = 0;
    for (const Way &way : ways) {
        if (way.secondLink && !FileSystem().hardLinks)
            continue;
        for (const KillPoint &point : kKillPoints) {
            const std::string what =
                std::string(FileSystem().name) + ", " + way.what + ", killed " + point.what;
            SCOPED_TRACE(what);
            const std::string folder = CaseFolder("case" + std::to_string(++number));
            const std::string path = TempFolder::WriteAt(In(folder, "lista.txt"), kOldList);
            if (way.secondLink) {
                EXPECT_EQ(::link(path.c_str(), In(folder, "druga nazwa.txt").c_str()), 0);
            }
            for (const std::string &made : TempFolder::NamesIn(folder))
                GiveToSaver(In(folder, made));

            SaveKilledAt(path, point);

            auto left = Contents(folder);
            std::cout << what << ": " << Listed(left) << "\n";
            const bool copyLeft = left.count("lista.txt.korvatin-backup") > 0;
            if (copyLeft)
                EXPECT_EQ(Holds(left["lista.txt.korvatin-backup"]), "the old list");
            else
                EXPECT_NE(Holds(left["lista.txt"]), "neither");
            if (way.secondLink) {
                EXPECT_EQ(left["druga nazwa.txt"], left["lista.txt"]);
            }
            left.erase("lista.txt.korvatin-backup");
            left.erase("lista.txt");
            left.erase("druga nazwa.txt");
            for (const auto &[name, bytes] : left) {
                EXPECT_TRUE(IsUnfinishedName(name)) << name;
                EXPECT_TRUE(name.starts_with("lista.txt.korvatin-")) << name;
            }

            // The next save goes through and leaves only the copy, if there was one.
            EXPECT_EQ(RunAsSaver([&] { return SaveMessage(path, kNewList); }), "");
            auto after = Contents(folder);
            EXPECT_EQ(Holds(after["lista.txt"]), "the new list");
            std::vector<std::string> names;
            for (const auto &[name, bytes] : after)
                names.push_back(name);
            std::vector<std::string> expected = {"lista.txt"};
            if (copyLeft)
                expected.push_back("lista.txt.korvatin-backup");
            if (way.secondLink)
                expected.insert(expected.begin(), "druga nazwa.txt");
            EXPECT_EQ(names, expected);
            EXPECT_EQ(Copies(), (std::map<std::string, std::string>{}));
        }
    }
}

// The file system's own limits, asked of by the saver: each request
// succeeds, whether the file system holds what was asked or cannot.
TEST_P(OnFileSystem, AsksOnlyWhatItCanHold) {
    const std::string folder = CaseFolder("limits");
    const std::string answers = RunAsSaver([&] {
        std::string said;
        const auto note = [&said](const char *what, bool answer) {
            said += std::string(what) + (answer ? " yes; " : " no; ");
        };
        const std::string first = In(folder, "first"), second = In(folder, "second");
        const int fd = ::open(first.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        note("written", ::write(fd, "abc", 3) == 3);
        note("owner", GiveOwner(fd, kSaverUser, kSaverGroup));
        note("mode", GiveMode(fd, 0640));
        struct stat status {};
        ::fstat(fd, &status);
        note("mode held", (status.st_mode & 07777) == 0640);
        note("same size", CutTo(fd, 3));
        note("cut", CutTo(fd, 1) && ::fstat(fd, &status) == 0 && status.st_size == 1);
        ::close(fd);
        note("named", NameIfFree(first, second) && ::access(first.c_str(), F_OK) != 0);
        TempFolder::WriteAt(first, "other");
        note("taken name", !NameIfFree(first, second) && errno == EEXIST &&
                               TempFolder::Read(first) == "other" &&
                               TempFolder::Read(second) == "a");
        return said;
    });
    const bool holdsModes = GetParam() == Kind::Btrfs || GetParam() == Kind::Xfs;
    EXPECT_EQ(answers, std::string("written yes; owner yes; mode yes; mode held ") +
                           (holdsModes ? "yes" : "no") +
                           "; same size yes; cut yes; named yes; taken name yes; ");
}

INSTANTIATE_TEST_SUITE_P(Mounted, OnFileSystem,
                         testing::Values(Kind::Btrfs, Kind::Xfs, Kind::Ntfs, Kind::Exfat,
                                         Kind::Fat32),
                         KindName);

} // namespace
