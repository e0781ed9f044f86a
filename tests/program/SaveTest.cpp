// SPDX-License-Identifier: GPL-3.0-or-later

#include "List.h"
#include "OtherUser.h"
#include "ProgramWindows.h"
#include "TempFolder.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Saves through the window's own button, with the file dialog answered from a queue. What the
// program asked for collects in dialogs.requests and what it reported in dialogs.messages, so a
// test that counts the messages of several saves clears them in between.
class SaveList : public ProgramWindows {
  protected:
    // The answer has to be queued before the click, as the click is what asks for it; nullopt
    // stands for a cancelled dialog. The tests fill Memo2 directly, so the button is enabled by
    // hand.
    void SaveAnswering(std::optional<AnsiString> answer) {
        dialogs.answers.push_back(std::move(answer));
        Form1->Button3->Enabled = true;
        Form1->Button3->Click();
    }

    TempFolder folder;
};

TEST_F(SaveList, WritesThePaneByteForByte) {
    // The high bytes are single-byte Polish letters and not valid UTF-8, so a conversion on the
    // way to the file would change them.
    const std::string list = "1. Artist - Title\r\n2. Za\xBF\xF3\xB3\xE6 g\xEA\x9C"
                             "l\xB9 ja\x9F\xF1\r\n";
    Form1->Memo2->Lines->Text = AnsiString(list);
    const std::string path = folder.Path("Listka.txt");
    SaveAnswering(AnsiString(path));
    EXPECT_EQ(TempFolder::Read(path), list);
    EXPECT_TRUE(dialogs.messages.empty());
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].kind, FileDialogRequest::Kind::Save);
    EXPECT_EQ(dialogs.requests[0].FileName, AnsiString("Listka.txt"));
    EXPECT_EQ(dialogs.requests[0].DefaultExt, AnsiString(".txt"));
    EXPECT_EQ(dialogs.requests[0].Filter, AnsiString("Plik tekstowy (*.txt)|*.txt"));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"Listka.txt"});
}

TEST_F(SaveList, EmptyPaneGivesAnEmptyFileAndALongerOldFileLeavesNothing) {
    // The 6 bytes of the new list must not be followed by the rest of the old 1000, and an empty
    // pane still writes a file rather than skipping the save.
    const std::string path = folder.Write("list.txt", std::string(1000, 'x'));
    Form1->Memo2->Lines->Text = "1. a\r\n";
    SaveAnswering(AnsiString(path));
    EXPECT_EQ(TempFolder::Read(path), "1. a\r\n");
    Form1->Memo2->Lines->Text = "";
    SaveAnswering(AnsiString(path));
    EXPECT_EQ(TempFolder::Read(path), "");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"list.txt"});
}

TEST_F(SaveList, CancelWritesNothingAndKeepsTheProposal) {
    Form1->Memo2->Lines->Text = "1. a\r\n";
    SaveAnswering(AnsiString(folder.Path("first.txt")));
    SaveAnswering(std::nullopt);
    SaveAnswering(std::nullopt);
    ASSERT_EQ(dialogs.requests.size(), 3u);
    EXPECT_EQ(dialogs.requests[1].FileName, AnsiString(folder.Path("first.txt")));
    EXPECT_EQ(dialogs.requests[2].FileName, AnsiString(folder.Path("first.txt")));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"first.txt"});
}

TEST_F(SaveList, MissingFolderOrAFolderInTheWayCannotBeCreated) {
    const std::string old = folder.Write("old.txt", "old");
    // A folder under the list's own name, with a file in it that must stay.
    const std::string inTheWay = folder.Path("Listka.txt");
    std::filesystem::create_directory(inTheWay);
    const std::string inside = folder.Write("Listka.txt/inside.txt", "inside");
    // In order: a folder that does not exist, a plain file used as a folder, the test's folder
    // itself, and a folder bearing the list's name.
    const std::string targets[] = {folder.Path("no/such/list.txt"), old + "/list.txt",
                                   folder.Path(""), inTheWay};
    for (const std::string &target : targets) {
        SCOPED_TRACE(target);
        dialogs.messages.clear();
        Form1->Memo2->Lines->Text = "1. a\r\n";
        SaveAnswering(AnsiString(target));
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, AnsiString("Cannot create file " + target + "."));
        EXPECT_EQ(Form1->SaveDialog1->FileName, AnsiString(target));
        EXPECT_TRUE(Form1->Button3->Enabled);
        EXPECT_EQ(Form1->Memo2->Lines->Text(), AnsiString("1. a\r\n"));
    }
    EXPECT_EQ(TempFolder::Read(old), "old");
    EXPECT_EQ(TempFolder::Read(inside), "inside");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"Listka.txt", "old.txt"}));
}

// A full device takes nothing, and a pipe with no reader must not keep the
// program waiting; either way the list stays for a save elsewhere.
TEST_F(SaveList, FullDeviceOrPipeWithNoReaderIsReportedAndTheListStays) {
    const std::string pipe = folder.Path("pipe.txt");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const std::string link = folder.Path("full.txt");
    ASSERT_EQ(::symlink("/dev/full", link.c_str()), 0);
    // /dev/full opens but refuses what is written, so the error comes from writing, directly or
    // through the link. The pipe with no reader already fails at opening, which gives the other
    // message.
    const struct {
        std::string target;
        std::string message;
    } rows[] = {{"/dev/full", "Stream write error."},
                {link, "Stream write error."},
                {pipe, "Cannot create file " + pipe + "."}};
    ::alarm(60); // a save that waited for a reader would end the run here
    for (const auto &row : rows) {
        SCOPED_TRACE(row.target);
        dialogs.messages.clear();
        Form1->Memo2->Lines->Text = "1. a\r\n";
        SaveAnswering(AnsiString(row.target));
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, AnsiString(row.message));
        EXPECT_EQ(Form1->Memo2->Lines->Text(), AnsiString("1. a\r\n"));
        EXPECT_TRUE(Form1->Button3->Enabled);
    }
    ::alarm(0);
    dialogs.messages.clear();
    SaveAnswering(AnsiString(folder.Path("list.txt")));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(TempFolder::Read(folder.Path("list.txt")), "1. a\r\n");
}

// A pipe that somebody reads gets the list as it is, with no file left beside it.
TEST_F(SaveList, PipeWithAReaderGetsTheList) {
    const std::string pipe = folder.Path("pipe.txt");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    // Non-blocking, because a plain open for reading would wait for a writer. It has to come
    // before the save, so that the pipe has its reader by then; the 12 bytes wait in the pipe
    // until they are read.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    Form1->Memo2->Lines->Text = "1. a\r\n2. b\r\n";
    SaveAnswering(AnsiString(pipe));
    EXPECT_TRUE(dialogs.messages.empty());
    char got[64] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 12);
    EXPECT_EQ(std::string(got), "1. a\r\n2. b\r\n");
    ::close(reader);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"pipe.txt"});
}

// A disk that fills up part-way, made with the limit on file size.
TEST_F(SaveList, FailureHalfWayKeepsTheOldListWhole) {
    // The limit of 10,000 bytes lies between the old 5,000 and the new 100,000, so a list written
    // over the old file would have replaced all of it before failing.
    const std::string old(5000, 'o');
    const std::string path = folder.Write("list.txt", old);
    Form1->Memo2->Lines->Text = AnsiString(std::string(100000, 'n'));
    // Going over the limit raises SIGXFSZ, which by default ends the process; with the signal
    // ignored, the write fails with an error instead.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Lowering just the soft limit lets it be raised again without privileges.
    small.rlim_cur = 10000;
    ::setrlimit(RLIMIT_FSIZE, &small);
    SaveAnswering(AnsiString(path));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The limit and the signal are put back before the first ASSERT, which could leave the test
    // early with them still changed.
    std::signal(SIGXFSZ, previous);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, AnsiString("Stream write error."));
    EXPECT_EQ(TempFolder::Read(path), old);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"list.txt"});
}

TEST_F(SaveList, WritesThroughALinkAndKeepsItsPermissions) {
    const std::string real = folder.Write("real.txt", "old");
    ::chmod(real.c_str(), 0640);
    const std::string link = folder.Path("link.txt");
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    Form1->Memo2->Lines->Text = "1. a\r\n";
    SaveAnswering(AnsiString(link));
    EXPECT_EQ(TempFolder::Read(real), "1. a\r\n");
    // lstat looks at the link itself and shows that no plain file took its place; stat follows it
    // to the target, whose mode must still be the 0640 set above.
    struct stat status {};
    ASSERT_EQ(::lstat(link.c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    ASSERT_EQ(::stat(real.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
}

TEST_F(SaveList, NewFileGetsTheNormalPermissions) {
    // Fixed for the save, so the result does not hang on the mask the tests are run with: 0666
    // without 022 is 0644.
    const mode_t mask = ::umask(022);
    Form1->Memo2->Lines->Text = "x";
    SaveAnswering(AnsiString(folder.Path("new.txt")));
    ::umask(mask);
    struct stat status {};
    ASSERT_EQ(::stat(folder.Path("new.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
}

// The user's own file, made read-only, in the user's own folder.
TEST_F(SaveList, ReadOnlyFileIsNotReplaced) {
    const std::string path = folder.Write("list.txt", "old");
    ::chmod(path.c_str(), 0444);
    // Root passes the permission checks on files, so the save runs as another user where that is
    // possible. That user is given both the folder and the file, so the folder would allow a
    // replacement and the refusal has to come from the file's own read-only mode.
    if (CanBecomeOtherUsers()) {
        ASSERT_EQ(::chown(folder.Path("").c_str(), kSaverUser, kSaverGroup), 0);
        ASSERT_EQ(::chown(path.c_str(), kSaverUser, kSaverGroup), 0);
    }
    Form1->Memo2->Lines->Text = "new";
    // The messages come back as one string, each closed by a bar, so the comparison also shows
    // that exactly one was given.
    const std::string seen = RunUnprivileged([&] {
        SaveAnswering(AnsiString(path));
        std::string messages;
        for (const FakeDialogs::Message &message : dialogs.messages)
            messages += message.text.Bytes() + "|";
        return messages;
    });
    EXPECT_EQ(seen, "Cannot create file " + path + ".|");
    EXPECT_EQ(TempFolder::Read(path), "old");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"list.txt"});
}

} // namespace
