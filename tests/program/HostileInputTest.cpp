// SPDX-License-Identifier: GPL-3.0-or-later

// Whatever file the user picks, the program goes on: it shows a playlist
// and makes its list, or says plainly what went wrong, and the list the
// user had before is still there.
#include "List.h"
#include "PlaylistScan.h"
#include "PlaylistStream.h"
#include "ProgramWindows.h"
#include "Pytanko.h"
#include "TempFolder.h"

#include <QProgressBar>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <mutex>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const AnsiString kEndMessage(u8">> Skończyłem swoją robotę <<");
const std::string kKept = "1. kept\r\n"; // the list the user had

// The list pane as the program's own scan fills it, run here without the
// windows: line feeds show as CR LF, and the hidden field holds nothing
// after a NUL. The scan's own rules are checked by PlaylistScanTest and, on
// any bytes, against a model by the fuzz targets; here the windows must do
// just what it does, whatever the file.
class PaneSink : public ScanSink {
  public:
    void AppendToList(std::initializer_list<std::string_view> pieces) override {
        for (const std::string_view piece : pieces)
            for (char ch : piece)
                if (ch == '\n')
                    text += "\r\n";
                else
                    text += ch;
    }
    void Stage(std::string_view chars, AnsiString &name) override {
        for (char ch : chars)
            if (ch != '\0')
                name += AnsiString(ch);
    }
    void StageDropped(std::string_view) override {}
    void EmptyStage() override {}
    void AdvanceBar() override {}

    std::string text;
};

std::string ScannedList(const TempFolder &folder, const std::string &bytes, int first) {
    PlaylistStream playlist;
    playlist.Open(AnsiString(folder.Write("scanned.m3u", bytes)));
    PaneSink pane;
    ScanValues values;
    values.NextNumber = first;
    PlaylistScan(playlist, pane, values, 0).Run(false);
    return pane.text;
}

// The playlist pane shows the file up to its first NUL, with every kind of
// line break as CR LF.
std::string ExpectedPane(std::string_view bytes) {
    bytes = bytes.substr(0, bytes.find('\0'));
    std::string pane;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            pane += "\r\n";
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            pane += bytes[i];
        }
    }
    return pane;
}

// Bytes a hostile file might hold, NULs, carriage returns and bytes above
// 127 among them, with a Ctrl-Z three quarters in; the seed is fixed.
std::string RandomBytes(size_t size) {
    std::mt19937 random(20240611);
    const std::string common = std::string("\\\\\\..\n\r") + std::string(1, '\0');
    std::string bytes(size, '\0');
    for (char &byte : bytes) {
        const unsigned draw = random() % 256;
        byte = draw < 64 ? common[draw % common.size()] : static_cast<char>(random() % 256);
        if (byte == '\x1A')
            byte = 'z';
    }
    bytes[size * 3 / 4] = '\x1A';
    return bytes;
}

std::string ManyEntries(int entries) {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(entries) * 11);
    for (int i = 1; i <= entries; ++i)
        bytes += "\\" + std::to_string(i) + ".m\n";
    return bytes;
}

// What becomes of the file after Load and before Convert.
enum class Then { Stays, Vanishes, BecomesAPipe, BecomesAPipeAndLoadIsCancelled, BecomesZeros };

struct HostileCase {
    const char *what;
    // Makes what the open dialog is answered with; the bytes of a regular
    // file go to `bytes`.
    std::function<std::string(TempFolder &, std::string &bytes)> make;
    Then then = Then::Stays;
    int paneCapacity = 0;   // of the list pane, when it is to run out
    int paneLineBreaks = 0; // the same for its lines
};

void PrintTo(const HostileCase &c, std::ostream *out) {
    *out << c.what;
}

// A playlist made only when its row runs, as the large ones are costly.
std::function<std::string(TempFolder &, std::string &)>
Playlist(std::function<std::string()> content) {
    return [content](TempFolder &folder, std::string &bytes) {
        bytes = content();
        return folder.Write("list.m3u", bytes);
    };
}
std::function<std::string(TempFolder &, std::string &)> Playlist(const char *content) {
    return Playlist([content] { return std::string(content); });
}

// Equal texts, or where they part; a whole long text would flood the log.
::testing::AssertionResult SameText(const std::string &actual, const std::string &expected) {
    if (actual == expected)
        return ::testing::AssertionSuccess();
    const auto parted =
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    const size_t at = static_cast<size_t>(parted.first - actual.begin());
    return ::testing::AssertionFailure()
           << "sizes " << actual.size() << " and " << expected.size() << ", first difference at "
           << at << ": \"" << actual.substr(at, 40) << "\" where \"" << expected.substr(at, 40)
           << "\" was expected";
}

class HostileInput : public ProgramWindows, public ::testing::WithParamInterface<HostileCase> {
  protected:
    void Load(std::optional<AnsiString> answer) {
        dialogs.answers.push_back(std::move(answer));
        Form1->Button1->Click();
    }
    std::string List() const { return Form1->Memo2->Lines->Text().Bytes(); }
    std::string CannotOpen() const { return "Cannot open file " + chosen + "."; }
    // Every message shown, for a failure's report.
    std::string Shown() const {
        std::string shown;
        for (const FakeDialogs::Message &message : dialogs.messages)
            shown += "[" + message.text.Bytes() + "] ";
        return shown;
    }
    // The user's list is in its pane; a pipe or device that made the
    // program wait or read for ever stops the run, long after any file of
    // the case's size is done with.
    void ChooseTheFile() {
        chosen = GetParam().make(folder, bytes);
        Form1->Memo2->Lines->Text = AnsiString(kKept);
        ::alarm(bytes.size() < (1u << 20) ? 60 : 900);
    }
    // Loads the file, which the playlist pane then shows; makes of it what
    // the case says; converts it, appending to the user's list.
    void LoadAndConvert() {
        ChooseTheFile();
        Load(AnsiString(chosen));
        ASSERT_TRUE(dialogs.messages.empty()) << Shown();
        EXPECT_TRUE(SameText(Form1->Memo1->Lines->Text().Bytes(), ExpectedPane(bytes)));
        ASSERT_TRUE(Form1->Button2->Enabled);
        const std::filesystem::path path(chosen);
        switch (GetParam().then) {
        case Then::Stays:
            break;
        case Then::Vanishes:
            std::filesystem::remove(path);
            break;
        case Then::BecomesAPipe:
        case Then::BecomesAPipeAndLoadIsCancelled:
            std::filesystem::remove(path);
            ASSERT_EQ(::mkfifo(chosen.c_str(), 0644), 0);
            break;
        case Then::BecomesZeros:
            std::filesystem::remove(path);
            std::filesystem::create_symlink("/dev/zero", path);
            break;
        }
        if (GetParam().then == Then::BecomesAPipeAndLoadIsCancelled) {
            Load(std::nullopt); // counts the file again under the same name
            ASSERT_TRUE(dialogs.messages.empty()) << Shown();
            ASSERT_TRUE(Form1->Button2->Enabled);
        }
        if (GetParam().paneCapacity > 0)
            Form1->Memo2->SetMaxCapacity(GetParam().paneCapacity);
        if (GetParam().paneLineBreaks > 0)
            Form1->Memo2->SetMaxLineBreaks(GetParam().paneLineBreaks);
        Form1->Button2->Click();
        Form3->RadioButton2->Checked = true; // append, so that the old list stays
        Form3->Button1->Click();
        ::alarm(0);
    }
    // The user's list and the scan of the file, numbered on from it.
    std::string Whole() const { return kKept + ScannedList(folder, bytes, 2); }

    TempFolder folder;
    std::string chosen;
    std::string bytes;
};

// A file that is no regular one is not loaded: the program says so and
// has nothing to convert.
class RefusedFile : public HostileInput {};

TEST_P(RefusedFile, IsNotLoadedAndTheListStays) {
    ChooseTheFile();
    Load(AnsiString(chosen));
    ::alarm(0);
    ASSERT_EQ(dialogs.messages.size(), 1u) << Shown();
    EXPECT_EQ(dialogs.messages[0].text, AnsiString(CannotOpen()));
    EXPECT_EQ(Form1->Memo1->Lines->Text(), AnsiString());
    EXPECT_FALSE(Form1->Button2->Enabled);
    EXPECT_FALSE(Form1->Button3->Enabled);
    EXPECT_EQ(List(), kKept);
}

// Whatever a playlist holds, the list gets what the scan makes of it.
class ConvertedFile : public HostileInput {};

TEST_P(ConvertedFile, ListGetsWhatTheScanMakesOfIt) {
    LoadAndConvert();
    ASSERT_EQ(dialogs.messages.size(), 1u) << Shown();
    EXPECT_EQ(dialogs.messages[0].text, kEndMessage);
    EXPECT_TRUE(SameText(List(), Whole()));
    EXPECT_TRUE(Form1->Button3->Enabled);
    EXPECT_FALSE(Form3->Visible);
    EXPECT_TRUE(SameText(Form1->Memo1->Lines->Text().Bytes(), ExpectedPane(bytes)));
}

// A playlist gone, or turned into a pipe or a device, by the time of
// Convert: the program says it cannot open it, the list stays as it was
// and the options stay open to try again.
class FileGoneByConvert : public HostileInput {};

TEST_P(FileGoneByConvert, ListStaysAndTheOptionsStayOpen) {
    LoadAndConvert();
    ASSERT_EQ(dialogs.messages.size(), 1u) << Shown();
    EXPECT_EQ(dialogs.messages[0].text, AnsiString(CannotOpen()));
    EXPECT_EQ(List(), kKept);
    EXPECT_FALSE(Form1->Button3->Enabled);
    EXPECT_TRUE(Form3->Visible);
    EXPECT_TRUE(SameText(Form1->Memo1->Lines->Text().Bytes(), ExpectedPane(bytes)));
}

// A list pane that runs out of room stops the conversion at its edge,
// with the start of the list in it.
class ListPaneFillsUp : public HostileInput {};

TEST_P(ListPaneFillsUp, StopsAtTheEdgeWithTheStartOfTheList) {
    LoadAndConvert();
    ASSERT_EQ(dialogs.messages.size(), 1u) << Shown();
    EXPECT_EQ(dialogs.messages[0].text, AnsiString("Text exceeds memo capacity."));
    const std::string list = List();
    EXPECT_EQ(Whole().compare(0, list.size(), list), 0) << "not the start of the list";
    if (GetParam().paneCapacity > 0) {
        EXPECT_LE(list.size(), static_cast<size_t>(GetParam().paneCapacity));
        // Stopped at the edge: the next piece, at most a number, ". " or
        // a short name, would not have fitted.
        EXPECT_GT(list.size() + 16, static_cast<size_t>(GetParam().paneCapacity));
    }
    if (GetParam().paneLineBreaks > 0) {
        EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), GetParam().paneLineBreaks);
    }
    EXPECT_FALSE(Form1->Button3->Enabled);
    EXPECT_FALSE(Form3->Visible);
}

std::string SpecialFile(TempFolder &folder, const char *kind) {
    const std::string path = folder.Path("list.m3u");
    if (std::string(kind) == "folder")
        std::filesystem::create_directory(path);
    else if (std::string(kind) == "pipe")
        ::mkfifo(path.c_str(), 0644);
    else
        std::filesystem::create_symlink(kind, path);
    return path;
}

std::function<std::string(TempFolder &, std::string &)> Special(const char *kind) {
    return [kind](TempFolder &folder, std::string &) { return SpecialFile(folder, kind); };
}

std::string Named(const ::testing::TestParamInfo<HostileCase> &row) {
    return row.param.what;
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedFile,
                         ::testing::Values(HostileCase{"a_folder", Special("folder")},
                                           HostileCase{"a_pipe_with_no_writer", Special("pipe")},
                                           HostileCase{"a_device_that_never_ends",
                                                       Special("/dev/zero")},
                                           HostileCase{"an_empty_device", Special("/dev/null")}),
                         Named);

INSTANTIATE_TEST_SUITE_P(
    Files, ConvertedFile,
    ::testing::Values(
        HostileCase{"empty", Playlist("")}, HostileCase{"one_character", Playlist("\\")},
        HostileCase{"random_bytes", Playlist([] { return RandomBytes(1 << 16); })},
        HostileCase{"one_20_MB_line", Playlist([] {
                        return "C:\\Muzyka\\" + std::string(20 << 20, '\xB9') + ".mp3";
                    })},
        HostileCase{"two_million_entries", Playlist([] { return ManyEntries(2000000); })}),
    Named);

INSTANTIATE_TEST_SUITE_P(
    Files, FileGoneByConvert,
    ::testing::Values(HostileCase{"gone_before_convert", Playlist("C:\\a.mp3\n"), Then::Vanishes},
                      HostileCase{"a_pipe_by_convert", Playlist("C:\\a.mp3\n"), Then::BecomesAPipe},
                      HostileCase{"a_pipe_then_load_cancelled", Playlist("C:\\a.mp3\n"),
                                  Then::BecomesAPipeAndLoadIsCancelled},
                      HostileCase{"endless_zeros_by_convert", Playlist("C:\\a.mp3\n"),
                                  Then::BecomesZeros}),
    Named);

INSTANTIATE_TEST_SUITE_P(
    Files, ListPaneFillsUp,
    ::testing::Values(HostileCase{"list_pane_fills_part_way",
                                  Playlist([] { return ManyEntries(1000); }), Then::Stays,
                                  static_cast<int>(kKept.size()) + 5000},
                      HostileCase{"list_pane_runs_out_of_lines",
                                  Playlist([] { return ManyEntries(1000); }), Then::Stays, 0, 500}),
    Named);

// Appends entries to a playlist from a thread of its own, as another
// program would, until it is stopped or has written 64 MiB; while the test
// holds `gate`, it waits.
class Appender {
  public:
    explicit Appender(const std::string &path)
        : file_(::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC)) {}
    ~Appender() {
        Stop();
        ::close(file_);
    }
    Appender(const Appender &) = delete;
    Appender &operator=(const Appender &) = delete;

    void Start() {
        thread_ = std::thread([this] {
            while (!stop_ && written_ < (64u << 20)) {
                {
                    const std::lock_guard<std::mutex> held(gate);
                    AppendBlock();
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    void Stop() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    // A thousand entries at once, by whoever holds the gate.
    void AppendBlock() {
        std::string block;
        for (int i = 0; i < 1000; ++i)
            block += "C:\\Nowe\\" + std::to_string(next_++) + ".mp3\n";
        EXPECT_EQ(::write(file_, block.data(), block.size()), static_cast<ssize_t>(block.size()));
        written_ += block.size();
    }

    std::mutex gate;

  private:
    int file_;
    std::thread thread_;
    std::atomic<bool> stop_ = false;
    std::atomic<size_t> written_ = 0;
    int next_ = 1;
};

class GrowingPlaylist : public HostileInput {};

// A playlist that another program keeps appending to while Load and the
// conversion read it: each reads it as it was when it opened it, and ends.
TEST_F(GrowingPlaylist, IsReadAsItWasWhenOpenedAndTheRunEnds) {
    bytes = ManyEntries(20000);
    chosen = folder.Write("list.m3u", bytes);
    Form1->Memo2->Lines->Text = AnsiString(kKept);
    ::alarm(300);
    Appender appender(chosen);
    appender.Start();

    Load(AnsiString(chosen));
    EXPECT_TRUE(dialogs.messages.empty()) << Shown();
    const std::string pane = Form1->Memo1->Lines->Text().Bytes();
    // The file has LF breaks, which the pane shows as CR LF.
    const size_t paneBytes =
        pane.size() - static_cast<size_t>(std::count(pane.begin(), pane.end(), '\n'));
    EXPECT_GE(paneBytes, bytes.size());

    // Held back from before the conversion opens the file until its bar
    // first moves, then let go, with a block appended at once.
    std::unique_lock<std::mutex> holding(appender.gate);
    const size_t atOpen = std::filesystem::file_size(chosen);
    auto *bar = static_cast<QProgressBar *>(Form1->ProgressBar1->ReadyWidget());
    bool grewWhileRead = false;
    const QMetaObject::Connection firstMove =
        QObject::connect(bar, &QProgressBar::valueChanged, [&] {
            if (holding.owns_lock()) {
                appender.AppendBlock();
                grewWhileRead = true;
                holding.unlock();
            }
        });
    Form1->Button2->Click();
    Form3->RadioButton2->Checked = true;
    Form3->Button1->Click();
    QObject::disconnect(firstMove);
    if (holding.owns_lock())
        holding.unlock();
    appender.Stop();
    ::alarm(0);

    ASSERT_TRUE(grewWhileRead);
    const std::string grown = TempFolder::Read(chosen);
    EXPECT_TRUE(SameText(pane, ExpectedPane(grown.substr(0, paneBytes))));
    ASSERT_EQ(dialogs.messages.size(), 1u) << Shown();
    EXPECT_EQ(dialogs.messages[0].text, kEndMessage);
    EXPECT_TRUE(SameText(List(), kKept + ScannedList(folder, grown.substr(0, atOpen), 2)));
}

} // namespace
