// SPDX-License-Identifier: GPL-3.0-or-later

// The road when memory runs out: Load, Convert and Paste, each with too
// little memory for what it is given. Each ends in the standard report,
// "Out of memory.", and the program goes on: the panes hold what they held
// (a conversion that stops part-way holds the start of the list, as a full
// pane does), and the next step works. Save needs no memory for the list,
// however it was edited, and saves it whole.
//
// Each step runs twice: with large allocations failing on demand (the test
// allocator, in this process, in every build), and in a child process
// whose address space may grow by only a little, where every allocation
// past the limit fails, Qt's own too (not under AddressSanitizer, where no
// such limit can work).
#include "AddressSpaceLimit.h"
#include "List.h"
#include "MemoryRunsOut.h"
#include "ProgramWindows.h"
#include "Pytanko.h"
#include "TempFolder.h"
#include "platform/qt/PaneWidget.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <string>
#include <tuple>

namespace {

enum class Shortage { OnDemand, AddressSpace };

// On demand, allocations of at least this much fail.
constexpr size_t kFailsFrom = 1 << 20;
// In the child, the address space may grow by this much.
constexpr size_t kBudget = 16 << 20;

const AnsiString kEndMessage(u8">> Skończyłem swoją robotę <<");
const std::string kKept = "1. kept\r\n"; // the user's list

class Road;

struct RoadStep {
    const char *what;
    void (*arrange)(Road &road); // with memory enough
    void (*act)(Road &road);     // short of memory
    void (*check)(Road &road);   // with memory enough again
};

class Road : public ProgramWindows,
             public ::testing::WithParamInterface<std::tuple<RoadStep, Shortage>> {
  public:
    const RoadStep &Step() const { return std::get<0>(GetParam()); }
    Shortage Kind() const { return std::get<1>(GetParam()); }
    // What is too large for the memory there is.
    size_t Large() const { return Kind() == Shortage::OnDemand ? 4 << 20 : 48 << 20; }

    void Load(const std::string &path) {
        dialogs.answers.push_back(AnsiString(path));
        Form1->Button1->Click();
    }
    void ConvertAppending() {
        Form1->Button2->Click();
        Form3->RadioButton2->Checked = true;
        Form3->Button1->Click();
    }
    void ConvertAfresh() {
        Form1->Button2->Click();
        Form3->RadioButton1->Checked = true;
        Form3->CSpinEdit1->Value = 1;
        Form3->Button1->Click();
    }
    void Save(const std::string &path) {
        dialogs.answers.push_back(AnsiString(path));
        Form1->Button3->Click();
    }
    PaneWidget *ListPane() const { return static_cast<PaneWidget *>(Form1->Memo2->ReadyWidget()); }
    void PasteIntoTheList() {
        QTest::keyClick(ListPane(), Qt::Key_V, Qt::ControlModifier);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    std::string Playlist() const { return Form1->Memo1->Lines->Text().Bytes(); }
    std::string List() const { return Form1->Memo2->Lines->Text().Bytes(); }
    bool NothingShown() const { return dialogs.messages.empty(); }
    std::string Shown() const {
        std::string shown;
        for (const FakeDialogs::Message &message : dialogs.messages)
            shown += "[" + message.text.Bytes() + "] ";
        return shown;
    }
    // The one message is the standard report of memory running out.
    void ExpectTheReport() {
        ASSERT_EQ(dialogs.messages.size(), 1u) << Shown();
        EXPECT_EQ(dialogs.messages[0].text, AnsiString("Out of memory."));
        EXPECT_EQ(dialogs.messages[0].caption, AnsiString("Korvatin"));
        EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Error);
        dialogs.messages.clear();
    }
    // A small playlist loads and converts afresh, as after any failure.
    void ExpectTheNextConversionToWork() {
        Load(folder.Write("small.m3u", "C:\\Muzyka\\Nowy.mp3\r\n"));
        ConvertAfresh();
        ASSERT_EQ(dialogs.messages.size(), 1u) << Shown();
        EXPECT_EQ(dialogs.messages[0].text, kEndMessage);
        EXPECT_EQ(List(), "1. Nowy\r\n");
        EXPECT_TRUE(Form1->Button3->Enabled);
        EXPECT_FALSE(Form3->Visible);
    }

    TempFolder folder;
    std::string playlist;      // the file's bytes
    std::string wholeList;     // what converting it would append
    std::string savedPath;     // a list saved before
    std::string shownPlaylist; // what the playlist pane held
};

TEST_P(Road, EndsInTheReportAndGoesOn) {
    Form1->Memo2->Lines->Text = AnsiString(kKept);
    if (Kind() == Shortage::OnDemand) {
        Step().arrange(*this);
        dialogs.messages.clear();
        {
            const MemoryRunsOut runsOut = MemoryRunsOut::AtLeast(kFailsFrom);
            Step().act(*this);
            EXPECT_GT(runsOut.Failed(), 0u) << "memory never ran out";
        }
        Step().check(*this);
        return;
    }
    if (!kAddressSpaceCanBeLimited)
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space, so no limit on it "
                        "can work: the cases with allocations failing on demand stand in";
    // The windows stay hidden: Qt's raster engine hands large fills to
    // threads, which a process without room for their stacks never gets,
    // and it then waits for them for ever.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Step().arrange(*this);
            dialogs.messages.clear();
            const bool limited = LimitAddressSpace(kBudget);
            EXPECT_TRUE(limited) << "no limit could be set";
            if (limited) {
                Step().act(*this);
                LiftAddressSpaceLimit();
                Step().check(*this);
            }
            // The child's folder, which its destructor would not remove.
            folder.Remove();
            ExitWithTheChecks();
        },
        ::testing::ExitedWithCode(0), "")
        << "the child's failed checks are above";
}

// Lines of a playlist whose list of numbered names is about `bytes` long.
void MakePlaylist(Road &road, size_t bytes) {
    const std::string name(56, 'u');
    road.playlist.reserve(bytes * 6 / 5);
    road.wholeList.reserve(bytes + 64);
    for (int i = 2; road.wholeList.size() < bytes; ++i) {
        const std::string number = std::to_string(i);
        road.playlist += "C:\\Muzyka\\" + name + number + ".mp3\r\n";
        road.wholeList += number + ". " + name + number + "\r\n";
    }
}

const RoadStep kLoad{"load",
                     [](Road &road) {
                         road.Load(road.folder.Write("before.m3u", "C:\\Muzyka\\Stary.mp3\r\n"));
                         road.playlist = std::string(road.Large() * 2, 'p') + "\r\n";
                         road.folder.Write("big.m3u", road.playlist);
                     },
                     [](Road &road) { road.Load(road.folder.Path("big.m3u")); },
                     [](Road &road) {
                         road.ExpectTheReport();
                         // As after any Load that fails: the playlist pane was emptied
                         // before the file was read, and Convert waits for a playlist.
                         EXPECT_EQ(road.Playlist(), "");
                         EXPECT_FALSE(Form1->Button2->Enabled);
                         EXPECT_EQ(road.List(), kKept);
                         road.ExpectTheNextConversionToWork();
                     }};

const RoadStep kConvert{"convert",
                        [](Road &road) {
                            MakePlaylist(road, road.Large());
                            road.Load(road.folder.Write("big.m3u", road.playlist));
                            road.shownPlaylist = road.Playlist();
                            ASSERT_TRUE(Form1->Button2->Enabled);
                        },
                        [](Road &road) { road.ConvertAppending(); },
                        [](Road &road) {
                            road.ExpectTheReport();
                            // Stopped where memory ran out, as a full pane stops.
                            const std::string list = road.List();
                            ASSERT_GT(list.size(), kKept.size() + 1000) << "no line went in";
                            ASSERT_LT(list.size(), kKept.size() + road.wholeList.size())
                                << "nothing ran out";
                            EXPECT_EQ((kKept + road.wholeList).compare(0, list.size(), list), 0)
                                << "not the start of the list";
                            EXPECT_FALSE(Form1->Button3->Enabled);
                            EXPECT_FALSE(Form3->Visible);
                            EXPECT_TRUE(Form1->Memo2->ReadyWidget()->updatesEnabled())
                                << "the list is never drawn again";
                            EXPECT_TRUE(road.Playlist() == road.shownPlaylist);
                            road.ExpectTheNextConversionToWork();
                        }};

const RoadStep kPaste{"paste",
                      [](Road &road) {
                          QApplication::clipboard()->setText(
                              QString(static_cast<qsizetype>(road.Large()), QLatin1Char('c')));
                          road.ListPane()->setFocus();
                          road.ListPane()->Document().SetSelection(3, 3);
                      },
                      [](Road &road) { road.PasteIntoTheList(); },
                      [](Road &road) {
                          road.ExpectTheReport();
                          EXPECT_EQ(road.List(), kKept);
                          EXPECT_FALSE(road.ListPane()->Document().CanUndo())
                              << "a paste half done";
                          QApplication::clipboard()->setText(QStringLiteral("new "));
                          road.PasteIntoTheList();
                          EXPECT_EQ(road.List(), "1. new kept\r\n");
                          EXPECT_TRUE(road.NothingShown()) << road.Shown();
                      }};

INSTANTIATE_TEST_SUITE_P(Steps, Road,
                         ::testing::Combine(::testing::Values(kLoad, kConvert, kPaste),
                                            ::testing::Values(Shortage::OnDemand,
                                                              Shortage::AddressSpace)),
                         [](const ::testing::TestParamInfo<Road::ParamType> &row) {
                             return std::string(std::get<0>(row.param).what) +
                                    (std::get<1>(row.param) == Shortage::OnDemand
                                         ? "_allocations_failing"
                                         : "_address_space_limited");
                         });

class SaveShortOfMemory : public ProgramWindows, public ::testing::WithParamInterface<Shortage> {
  protected:
    void Save(const std::string &path) {
        dialogs.answers.push_back(AnsiString(path));
        Form1->Button3->Click();
    }
    void ExpectSaved(const std::string &path) {
        EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.size() << " messages";
        const std::string saved = TempFolder::Read(path);
        EXPECT_TRUE(saved == Form1->Memo2->Lines->Text().Bytes()) << saved.size() << " bytes";
    }
    TempFolder folder;
};

// An edited list is in pieces, and is saved a piece at a time, as it is
// held.
TEST_P(SaveShortOfMemory, SavesAnEditedListWhole) {
    const std::string path = folder.Write("Listka.txt", "1. saved before\r\n");
    const size_t large = GetParam() == Shortage::OnDemand ? 4 << 20 : 48 << 20;
    Form1->Memo2->Lines->Text = AnsiString(std::string(large, 'l') + "\r\n");
    auto *pane = static_cast<PaneWidget *>(Form1->Memo2->ReadyWidget());
    pane->Document().Replace(0, 0, kKept);
    pane->Document().Replace(large / 2, large / 2, "2. middle\r\n");
    Form1->Button3->Enabled = true;
    if (GetParam() == Shortage::OnDemand) {
        {
            const MemoryRunsOut runsOut = MemoryRunsOut::AtLeast(kFailsFrom);
            Save(path);
            EXPECT_EQ(runsOut.Failed(), 0u) << "the save asked for memory for the list";
        }
        ExpectSaved(path);
        return;
    }
    if (!kAddressSpaceCanBeLimited)
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space, so no limit on it "
                        "can work: the case with allocations failing on demand stands in";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool limited = LimitAddressSpace(kBudget);
            EXPECT_TRUE(limited) << "no limit could be set";
            if (limited) {
                Save(path);
                LiftAddressSpaceLimit();
                ExpectSaved(path);
            }
            folder.Remove();
            ExitWithTheChecks();
        },
        ::testing::ExitedWithCode(0), "")
        << "the child's failed checks are above";
}

INSTANTIATE_TEST_SUITE_P(Shortages, SaveShortOfMemory,
                         ::testing::Values(Shortage::OnDemand, Shortage::AddressSpace),
                         [](const ::testing::TestParamInfo<Shortage> &row) {
                             return row.param == Shortage::OnDemand
                                        ? std::string("allocations_failing")
                                        : std::string("address_space_limited");
                         });

} // namespace
