#include "List.h"
#include "ProgramWindows.h"
#include "TempFolder.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

class Load : public ProgramWindows {
  protected:
    void LoadAnswering(std::optional<AnsiString> answer) {
        dialogs.answers.push_back(std::move(answer));
        Form1->Button1->Enabled = true;
        Form1->Button1->Click();
    }
    std::string Playlist(const std::string &bytes) { return folder.Write("list.m3u", bytes); }

    TempFolder folder;
};

struct StepCase {
    std::string bytes;
    int step;
};

class ProgressStep : public Load, public ::testing::WithParamInterface<StepCase> {};

TEST_P(ProgressStep, IsTheCountedCharactersPlusOneOverFifty) {
    LoadAnswering(AnsiString(Playlist(GetParam().bytes)));
    EXPECT_EQ(Form1->ProgressStep, GetParam().step);
}

INSTANTIATE_TEST_SUITE_P(Lengths, ProgressStep,
                         ::testing::Values(StepCase{"", 0}, StepCase{std::string(48, 'a'), 0},
                                           StepCase{std::string(49, 'a'), 1},
                                           StepCase{std::string(99, 'a'), 2},
                                           StepCase{"a\r\nb\r\n", 0},
                                           // the carriage returns are not counted
                                           StepCase{std::string(49, '\r') + "a", 0},
                                           StepCase{std::string(98, 'a') + "\x1A" + "bcd", 1}));

TEST_F(Load, ShowsTheFileEnablesConvertAndResetsTheBar) {
    Form1->ProgressBar1->Position = 30;
    Form1->Button3->Enabled = true;
    const std::string path = Playlist("#EXTM3U\nC:\\Music\\Song.mp3\r\n");
    LoadAnswering(AnsiString(path));
    EXPECT_EQ(Form1->Memo1->Lines->Text(), AnsiString("#EXTM3U\r\nC:\\Music\\Song.mp3\r\n"));
    EXPECT_EQ(Form1->OpenDialog1->FileName, AnsiString(path));
    EXPECT_TRUE(Form1->Button2->Enabled);
    EXPECT_FALSE(Form1->Button3->Enabled);
    EXPECT_EQ(Form1->ProgressBar1->Position, 0);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].kind, FileDialogRequest::Kind::Open);
    EXPECT_EQ(dialogs.requests[0].Filter, AnsiString("Winamp Play List (*.m3u)|*.m3u"));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Load, PaneShowsPastCtrlZButStopsAtNulWhileTheCountDoesTheOpposite) {
    LoadAnswering(AnsiString(Playlist(std::string(60, 'a') + "\x1A" + std::string(60, 'b'))));
    EXPECT_EQ(Form1->Memo1->Lines->Text().Length(), 121);
    EXPECT_EQ(Form1->ProgressStep, 61 / 50);

    LoadAnswering(AnsiString(Playlist("ab" + std::string(1, '\0') + std::string(97, 'c'))));
    EXPECT_EQ(Form1->Memo1->Lines->Text(), AnsiString("ab"));
    EXPECT_EQ(Form1->ProgressStep, 101 / 50);
}

TEST_F(Load, CancelBeforeAnyFileChangesNothingAndSaysNothing) {
    Form1->Memo1->Lines->Text = "typed";
    LoadAnswering(std::nullopt);
    EXPECT_EQ(Form1->Memo1->Lines->Text(), AnsiString("typed"));
    EXPECT_FALSE(Form1->Button2->Enabled);
    EXPECT_FALSE(Form1->Button3->Enabled);
    EXPECT_EQ(Form1->ProgressStep, 0);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Load, CancelAfterAConversionKeepsThePaneAndRecountsTheFileOnDisk) {
    const std::string path = Playlist(std::string(10, 'a'));
    LoadAnswering(AnsiString(path));
    Form1->Memo2->Lines->Text = "1. Song\r\n";
    Form1->Button3->Enabled = true;
    Form1->ProgressBar1->Position = 50;
    folder.Write("list.m3u", std::string(199, 'a'));
    LoadAnswering(std::nullopt);
    EXPECT_EQ(Form1->Memo1->Lines->Text(), AnsiString(std::string(10, 'a')));
    EXPECT_TRUE(Form1->Button2->Enabled);
    EXPECT_FALSE(Form1->Button3->Enabled);
    EXPECT_EQ(Form1->Memo2->Lines->Text(), AnsiString("1. Song\r\n"));
    EXPECT_EQ(Form1->ProgressBar1->Position, 0);
    EXPECT_EQ(Form1->ProgressStep, 4);
}

TEST_F(Load, FileThatCannotBeOpenedIsReportedAndLeavesThePaneEmpty) {
    const std::string missing = folder.Path("missing.m3u");
    const std::string directory = folder.Path("folder.m3u");
    ::mkdir(directory.c_str(), 0755);
    const std::string fifo = folder.Path("pipe.m3u");
    ::mkfifo(fifo.c_str(), 0644);
    for (const std::string &path : {missing, directory, fifo}) {
        SCOPED_TRACE(path);
        Form1->Memo1->Lines->Text = "old";
        dialogs.messages.clear();
        Form1->ProgressStep = 7;
        LoadAnswering(AnsiString(path));
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, AnsiString("Cannot open file " + path + "."));
        EXPECT_EQ(dialogs.messages[0].caption, AnsiString("Korvatin"));
        EXPECT_EQ(Form1->Memo1->Lines->Text(), AnsiString());
        EXPECT_FALSE(Form1->Button2->Enabled);
        EXPECT_FALSE(Form1->Button3->Enabled);
        EXPECT_EQ(Form1->ProgressStep, 7);
        EXPECT_EQ(Form1->OpenDialog1->FileName, AnsiString(path));
    }
}

TEST_F(Load, UnreadableFileIsReported) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not stop root from reading";
    const std::string path = Playlist("x");
    ::chmod(path.c_str(), 0);
    LoadAnswering(AnsiString(path));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, AnsiString("Cannot open file " + path + "."));
}

TEST_F(Load, PaneThatCannotHoldTheFileIsReported) {
    Form1->Memo1->SetMaxCapacity(10);
    LoadAnswering(AnsiString(Playlist(std::string(11, 'a'))));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, AnsiString("Text exceeds memo capacity."));
    EXPECT_EQ(Form1->Memo1->Lines->Text(), AnsiString());
    EXPECT_FALSE(Form1->Button2->Enabled);
}

TEST_F(Load, TheDialogOpensWithTheLastAcceptedFile) {
    const std::string path = Playlist("a");
    LoadAnswering(AnsiString(path));
    LoadAnswering(std::nullopt);
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(dialogs.requests[0].FileName, AnsiString());
    EXPECT_EQ(dialogs.requests[1].FileName, AnsiString(path));
    EXPECT_EQ(Form1->OpenDialog1->FileName, AnsiString(path));
}

} // namespace
