// SPDX-License-Identifier: GPL-3.0-or-later

// Measures the whole road of a playlist through the real windows (Load,
// Convert, Save list), offscreen, against what the text panes alone cost,
// against one plain pass that reads, scans and writes, against the least
// that work costs in one small function (the limit), and against awk and
// mawk; and how long a key typed into a big list or a long line takes.
// Reports the figures:
//
//   korvatin_benchmark [WORK-FOLDER] [ENTRIES...]
//
// Each measurement runs in a process of its own, so that its peak memory
// is its own, and is given in processor time, which another program on a
// shared machine changes less than the elapsed time.
#include "BenchSupport.h"
#include "ClipboardRows.h"
#include "List.h"
#include "LongLineRows.h"
#include "O_Programie.h"
#include "ProcessStatus.h"
#include "Pytanko.h"
#include "SaveRows.h"
#include "platform/DialogHost.h"
#include "platform/TApplication.h"
#include "platform/TForm.h"
#include "platform/controls/TMemo.h"
#include "platform/qt/PaneWidget.h"
#include "platform/text/ByteCount.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The same for the commands this process has waited for.
double ChildrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string ReadFile(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// An extended playlist as a player writes it, with Windows line ends.
void WritePlaylist(const std::string &path, int entries) {
    std::ofstream file(path, std::ios::binary);
    file << "#EXTM3U\r\n";
    char line[256];
    for (int i = 0; i < entries; ++i) {
        std::snprintf(line, sizeof line,
                      "#EXTINF:%d,Artist %06d - Title %06d\r\n"
                      "C:\\Music\\Artist %06d\\Artist %06d - Title %06d.mp3\r\n",
                      120 + i % 300, i, i, i, i, i);
        file << line;
    }
}

// Answers every dialog at once: the playlist to open, the list's name.
class Answers : public DialogHost {
  public:
    Answers(std::string open, std::string save) : open_(std::move(open)), save_(std::move(save)) {}
    void ShowMessageBox(const AnsiString &, const AnsiString &, MessageIcon) override {}
    bool ChooseFile(FileDialogRequest &request) override {
        request.FileName =
            AnsiString(request.kind == FileDialogRequest::Kind::Open ? open_ : save_);
        return true;
    }

  private:
    std::string open_, save_;
};

// What a measurement prints: its time, the peak memory and its processor time.
void Report(Clock::time_point start, double cpuStart) {
    std::printf("%.3f %ld %.3f\n", SecondsSince(start), PeakKilobytes(), CpuSeconds() - cpuStart);
}

// The application object as the program has it, for one measurement.
struct ProgramApplication {
    ProgramApplication() {
        Application = &application;
        application.Initialize();
    }
    TApplication application;
};

void Paint(TForm *form) {
    QApplication::processEvents();
    form->ReadyWidget()->grab();
}

int Road(const std::string &playlist, const std::string &list) {
    ProgramApplication running;
    TApplication &application = running.application;
    Answers answers(playlist, list);
    application.SetDialogs(&answers);
    application.CreateForm(Form1);
    application.CreateForm(Form2);
    application.CreateForm(Form3);
    Form1->Show();
    Paint(Form1);
    const auto start = Clock::now();
    const double cpuStart = CpuSeconds();
    Form1->Button1->Click();
    const double loaded = SecondsSince(start), loadedCpu = CpuSeconds();
    Form1->Button2->Click();
    Form3->Button1->Click();
    const double converted = SecondsSince(start), convertedCpu = CpuSeconds();
    Form1->Button3->Click();
    const double saved = SecondsSince(start), savedCpu = CpuSeconds();
    Paint(Form1);
    if (std::getenv("KORVATIN_BENCH_STEPS"))
        std::fprintf(stderr,
                     "load %.3f convert %.3f save %.3f paint %.3f; processor time: load %.3f "
                     "convert %.3f save %.3f paint %.3f\n",
                     loaded, converted - loaded, saved - converted, SecondsSince(start) - saved,
                     loadedCpu - cpuStart, convertedCpu - loadedCpu, savedCpu - convertedCpu,
                     CpuSeconds() - savedCpu);
    Report(start, cpuStart);
    application.SetDialogs(nullptr);
    return 0;
}

// What the panes alone cost: the same two texts set once and painted.
int Floor(const std::string &playlist, const std::string &list) {
    const ProgramApplication running;
    const AnsiString source(ReadFile(playlist));
    const AnsiString result(ReadFile(list));
    TForm form(nullptr);
    form.SetBounds(0, 0, 680, 535);
    TMemo left(&form);
    TMemo right(&form);
    for (TMemo *pane : {&left, &right}) {
        pane->SetParent(&form);
        pane->SetScrollBars(TScrollStyle::ssBoth);
    }
    left.SetBounds(0, 8, 273, 409);
    right.SetBounds(392, 8, 273, 409);
    form.Show();
    Paint(&form);
    const auto start = Clock::now();
    const double cpuStart = CpuSeconds();
    left.Lines->Text = source;
    right.Lines->Text = result;
    Paint(&form);
    Report(start, cpuStart);
    return 0;
}

// The converter's scan over a playlist's characters: carriage returns
// dropped, the first Ctrl-Z ends it, the first character is never looked
// at, and what stands between a backslash and the next dot is a name.
class PlainScan {
  public:
    // False once the text has ended.
    template <typename Write> bool Take(char c, Write &&write) {
        if (c == '\r')
            return true;
        if (c == '\x1A')
            return false;
        if (first_) {
            first_ = false;
        } else if (c == '\\') {
            inName_ = true;
            name_.clear();
        } else if (inName_ && c == '.') {
            inName_ = false;
            // A name keeps its line breaks, as CR LF.
            for (size_t at = 0; (at = name_.find('\n', at)) != std::string::npos; at += 2)
                name_.insert(at, 1, '\r');
            write(number_++, name_);
        } else if (inName_ && c != '\0') {
            name_ += c;
        }
        return true;
    }

  private:
    std::string name_;
    bool first_ = true;
    bool inName_ = false;
    long number_ = 1;
};

// The same list made in one plain pass, the way a short C++ program does
// it: a character at a time from one stream, the lines into another.
int OnePass(const std::string &playlist, const std::string &list) {
    const auto start = Clock::now();
    const double cpuStart = CpuSeconds();
    std::ifstream in(playlist, std::ios::binary);
    std::ofstream out(list, std::ios::binary);
    PlainScan scan;
    const auto write = [&out](long number, const std::string &name) {
        out << number << ". " << name << "\r\n";
    };
    char c = 0;
    while (in.get(c) && scan.Take(c, write)) {
    }
    out.close();
    if (!in.eof() && in.fail() && !out)
        return 1;
    Report(start, cpuStart);
    return 0;
}

// The same pass, a character at a time, with the file read and written in
// big pieces.
int FastPass(const std::string &playlist, const std::string &list) {
    const auto start = Clock::now();
    const double cpuStart = CpuSeconds();
    FILE *in = std::fopen(playlist.c_str(), "rb");
    FILE *out = std::fopen(list.c_str(), "wb");
    if (!in || !out)
        return 1;
    std::vector<char> piece(1 << 16);
    std::string written;
    const auto write = [&written](long number, const std::string &name) {
        written += std::to_string(number);
        written += ". ";
        written += name;
        written += "\r\n";
    };
    PlainScan scan;
    bool going = true;
    size_t got = 0;
    while (going && (got = std::fread(piece.data(), 1, piece.size(), in)) > 0) {
        for (size_t i = 0; i < got && going; ++i)
            going = scan.Take(piece[i], write);
        std::fwrite(written.data(), 1, written.size(), out);
        written.clear();
    }
    std::fclose(in);
    if (std::fclose(out) != 0)
        return 1;
    Report(start, cpuStart);
    return 0;
}

// Where each line of a text starts, as a pane must know to show it.
std::vector<uint32_t> LineStarts(std::string_view text) {
    std::vector<uint32_t> starts{0};
    for (const char *at = text.data(), *end = text.data() + text.size();
         (at = static_cast<const char *>(std::memchr(at, '\n', end - at))) != nullptr;)
        starts.push_back(static_cast<uint32_t>(++at - text.data()));
    return starts;
}

// The least the road can cost on this machine, in one small function: the
// playlist read whole into memory that is not cleared first, and its lines
// found, as the source pane holds it; its characters counted, carriage
// returns (counted as Load counts them) and what follows a Ctrl-Z left out;
// the names found with memchr and the list built in memory reserved at
// once, and its lines found, as the list pane holds it; the list written at
// once.
int LimitPass(const std::string &playlist, const std::string &list) {
    const auto start = Clock::now();
    const double cpuStart = CpuSeconds();
    FILE *in = std::fopen(playlist.c_str(), "rb");
    if (!in)
        return 1;
    std::fseek(in, 0, SEEK_END);
    const size_t size = static_cast<size_t>(std::max(0L, std::ftell(in)));
    std::fseek(in, 0, SEEK_SET);
    const auto source = std::make_unique_for_overwrite<char[]>(size);
    const std::string_view whole(source.get(), std::fread(source.get(), 1, size, in));
    std::fclose(in);
    const std::vector<uint32_t> sourceLines = LineStarts(whole);
    std::string_view text = whole.substr(0, whole.find('\x1A'));
    const size_t count = text.size() - CountOf(text, '\r');
    // The first character, carriage returns aside, is never looked at.
    while (!text.empty() && text.front() == '\r')
        text.remove_prefix(1);
    if (!text.empty())
        text.remove_prefix(1);
    std::string written;
    written.reserve(text.size());
    long number = 1;
    bool inName = false;
    while (!text.empty()) {
        const char *at =
            static_cast<const char *>(std::memchr(text.data(), inName ? '.' : '\\', text.size()));
        const size_t span = at ? static_cast<size_t>(at - text.data()) : text.size();
        if (inName && at) {
            // The last backslash before the dot starts the name.
            std::string_view part = text.substr(0, span);
            if (const size_t backslash = part.rfind('\\'); backslash != std::string_view::npos)
                part.remove_prefix(backslash + 1);
            written += std::to_string(number++);
            written += ". ";
            for (size_t from = 0, stop = 0; from < part.size(); from = stop + 1) {
                stop = from;
                while (stop < part.size() && part[stop] != '\n' && part[stop] != '\r' &&
                       part[stop] != '\0')
                    ++stop;
                written.append(part.substr(from, stop - from));
                if (stop < part.size() && part[stop] == '\n')
                    written += "\r\n";
            }
            written += "\r\n";
        }
        if (at)
            inName = !inName;
        text.remove_prefix(at ? span + 1 : span);
    }
    const std::vector<uint32_t> listLines = LineStarts(written);
    FILE *out = std::fopen(list.c_str(), "wb");
    if (!out)
        return 1;
    const bool wrote = std::fwrite(written.data(), 1, written.size(), out) == written.size();
    if (std::fclose(out) != 0 || !wrote || sourceLines.empty() || listLines.empty() || count == 0)
        return 1;
    Report(start, cpuStart);
    return 0;
}

// How long one key takes in a pane holding `text`, with the caret at
// `caret`: the key sent to the pane and the window painted again, the
// slowest of a run of keys, in milliseconds.
double SlowestKey(const std::string &text, size_t caret) {
    PaneLikeTheProgram panes;
    TForm &form = panes.form;
    TMemo &pane = panes.pane;
    pane.Lines->Text = AnsiString(text);
    form.Show();
    auto *widget = static_cast<PaneWidget *>(pane.ReadyWidget());
    widget->setFocus();
    widget->Document().SetSelection(caret, caret);
    Paint(&form);
    double slowest = 0;
    for (int key = 0; key < 20; ++key) {
        const auto start = Clock::now();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
        Paint(&form);
        slowest = std::max(slowest, SecondsSince(start) * 1e3);
    }
    return slowest;
}

int Typing(const std::string &list) {
    const ProgramApplication running;
    const std::string text = ReadFile(list);
    const double atEnd = SlowestKey(text, text.size());
    std::string line(1 << 20, 'a');
    for (size_t i = 0; i < line.size(); i += 7)
        line[i] = ' ';
    const double midLine = SlowestKey("first\r\n" + line + "\r\nlast\r\n", 7 + line.size() / 2);
    std::printf("%.1f %.1f\n", atEnd, midLine);
    return 0;
}

// One key, its events sent to the pane and the window painted, in ms.
double KeyMs(TForm &form, QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers,
             const QString &text = {}) {
    const auto start = Clock::now();
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
    Paint(&form);
    return SecondsSince(start) * 1e3;
}

struct Keys {
    double first = 0;
    double slowest = 0; // of the ten after the first
};

// The first key typed after the caret jumped to `caret`, and the slowest
// of the ten after it.
Keys TypeAt(TForm &form, PaneWidget *widget, size_t caret) {
    widget->Document().SetSelection(caret, caret);
    Paint(&form);
    Keys keys;
    keys.first = KeyMs(form, widget, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    for (int key = 0; key < 10; ++key)
        keys.slowest = std::max(
            keys.slowest, KeyMs(form, widget, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
    return keys;
}

// What setting a pane's whole text costs against the least it can: one
// copy of the bytes into fresh memory, and finding where its lines start.
double CopyAndIndexSeconds(const std::string &text) {
    const auto start = Clock::now();
    std::unique_ptr<char[]> copy(new char[text.size()]);
    std::memcpy(copy.get(), text.data(), text.size());
    std::vector<uint32_t> starts{0};
    const char *begin = copy.get();
    const char *end = begin + text.size();
    for (const char *at = begin;
         (at = static_cast<const char *>(std::memchr(at, '\n', static_cast<size_t>(end - at))));)
        starts.push_back(static_cast<uint32_t>(++at - begin));
    const double seconds = SecondsSince(start);
    if (starts.size() < 2 || copy[text.size() / 2] != text[text.size() / 2])
        std::fprintf(stderr, "the copy went wrong\n");
    return seconds;
}

// Edits all over a pane of `lines` lines, each timed as a key with its
// events and one paint: keys at the end, the top and the middle, a paste
// of a megabyte in the middle, and deleting all, undoing and redoing it.
// Prints its figures on one line for EditingRows.
int Editing(long lines) {
    const ProgramApplication running;
    PaneLikeTheProgram panes;
    TForm &form = panes.form;
    TMemo &pane = panes.pane;
    form.Show();
    auto *widget = static_cast<PaneWidget *>(pane.ReadyWidget());
    widget->setFocus();
    Paint(&form);
    const AnsiString text(ListOfLines(lines));
    const double least = CopyAndIndexSeconds(text.Bytes());
    auto start = Clock::now();
    pane.Lines->Text = text;
    Paint(&form);
    const double set = SecondsSince(start);
    const size_t size = text.Bytes().size();
    const Keys atEnd = TypeAt(form, widget, size);
    const Keys atTop = TypeAt(form, widget, 0);
    const Keys inMiddle = TypeAt(form, widget, size / 2);

    std::string megabyte;
    while (megabyte.size() < (1u << 20))
        megabyte += "C:\\Muzyka\\Wklejone - utwor.mp3\n";
    QApplication::clipboard()->setText(QString::fromLatin1(megabyte));
    widget->Document().SetSelection(size / 2 + 7, size / 2 + 7);
    Paint(&form);
    const double paste = KeyMs(form, widget, Qt::Key_V, Qt::ControlModifier);

    const long before = StatusKilobytes("VmRSS:");
    std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again here
    const double selectAll = KeyMs(form, widget, Qt::Key_A, Qt::ControlModifier);
    const double deleteAll = KeyMs(form, widget, Qt::Key_Delete, Qt::NoModifier);
    const double undo = KeyMs(form, widget, Qt::Key_Z, Qt::ControlModifier);
    const double redo = KeyMs(form, widget, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    const double undoAgain = KeyMs(form, widget, Qt::Key_Z, Qt::ControlModifier);
    const double selectAllAgain = KeyMs(form, widget, Qt::Key_A, Qt::ControlModifier);
    const double replaceAll = KeyMs(form, widget, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    const double grown = (StatusKilobytes("VmHWM:") - before) / 1024.0;
    const bool right = pane.Lines->Text() == AnsiString("x");

    std::printf("%zu %.4f %.4f %.2f %.2f %.2f %.2f %.2f %.2f %.2f %.2f %.2f %.2f %.2f %.2f %.2f "
                "%.2f %.1f %d\n",
                size, set, least, atEnd.first, atEnd.slowest, atTop.first, atTop.slowest,
                inMiddle.first, inMiddle.slowest, paste, selectAll, deleteAll, undo, redo,
                undoAgain, selectAllAgain, replaceAll, grown, right ? 1 : 0);
    return 0;
}

// The editing figures of three runs, each in a process of its own: the
// least time of each, since a shared machine adds its own delays, and the
// most memory. Prints them; true when they meet the targets.
bool EditingRows(const char *self, long lines) {
    constexpr int kFigures = 19;
    std::vector<double> best(kFigures, 1e9);
    best[17] = 0; // memory grown: the most
    best[18] = 1; // the text right: in every run
    for (int run = 0; run < 3; ++run) {
        const std::string command = std::string(self) + " --editing " + std::to_string(lines);
        const std::vector<double> figures = FiguresOf(command, kFigures);
        if (figures.empty()) {
            std::fprintf(stderr, "editing measurement failed for %ld lines\n", lines);
            return false;
        }
        for (int i = 0; i < 17; ++i)
            best[static_cast<size_t>(i)] =
                std::min(best[static_cast<size_t>(i)], figures[static_cast<size_t>(i)]);
        best[17] = std::max(best[17], figures[17]);
        best[18] = std::min(best[18], figures[18]);
    }
    const auto at = [&best](int i) { return best[static_cast<size_t>(i)]; };
    const double set = at(1), least = at(2);
    std::printf("%9ld lines (%.0f MB): setting the text %.2f s, %.1f x a copy and line index "
                "(%.2f s)\n",
                lines, at(0) / 1e6, set, set / least, least);
    std::printf("  a key, first / slowest of 10 more, ms: end %.1f / %.1f, top %.1f / %.1f, "
                "middle %.1f / %.1f; paste 1 MB in the middle %.1f\n",
                at(3), at(4), at(5), at(6), at(7), at(8), at(9));
    std::printf("  ms: Ctrl+A %.1f, Delete %.1f, Ctrl+Z %.1f, Ctrl+Shift+Z %.1f, Ctrl+Z %.1f, "
                "Ctrl+A %.1f, a key %.1f; peak memory grew %.0f MB over these%s\n",
                at(10), at(11), at(12), at(13), at(14), at(15), at(16), at(17),
                at(18) > 0 ? "" : " (WRONG TEXT)");
    const double keys = *std::max_element(best.begin() + 3, best.begin() + 9);
    const double wholeText = *std::max_element(best.begin() + 10, best.begin() + 17);
    return at(18) > 0 && set <= 2 * least &&
           (lines < 10000000 || (std::max(keys, wholeText) <= 16 && at(9) <= 50)) &&
           (lines != 1000000 || keys <= 4);
}

// Lines of `lineBytes` bytes, CR LF included, as many as fill `total` bytes.
void WriteLines(const std::string &path, int lineBytes, long total) {
    std::ofstream file(path, std::ios::binary);
    std::string line;
    for (long i = 0; (i + 1) * lineBytes <= total; ++i) {
        line = "C:\\Music\\" + std::to_string(i) + " ";
        line.resize(static_cast<size_t>(lineBytes) - 2, 'a');
        file << line << "\r\n";
    }
}

// What a pane like the program's holds per byte of a file loaded into it,
// at the end and at the peak while loading, and what is left once it is
// emptied.
int PaneCost(const std::string &path) {
    const ProgramApplication running;
    PaneLikeTheProgram panes;
    TForm &form = panes.form;
    TMemo &pane = panes.pane;
    form.Show();
    Paint(&form);
    const long base = StatusKilobytes("VmRSS:");
    std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again here
    pane.Lines->LoadFromFile(AnsiString(path));
    Paint(&form);
    const double bytes = pane.Lines->Text().Length();
    const long loaded = StatusKilobytes("VmRSS:");
    const long peak = StatusKilobytes("VmHWM:");
    pane.Lines->Text = "";
    Paint(&form);
    const long emptied = StatusKilobytes("VmRSS:");
    std::printf("%.2f %.2f %.1f\n", (loaded - base) * 1024.0 / bytes,
                (peak - base) * 1024.0 / bytes, (emptied - base) / 1024.0);
    return 0;
}

// One measurement's figures: the best time and processor time of its
// runs, and the highest peak.
struct Figures {
    double seconds = 1e9;
    double cpu = 1e9;
    long peak = 0;
};

// Runs this program again for one run of one measurement and takes its
// figures into the best so far.
bool MeasureOnce(const std::string &command, Figures &figures) {
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    double runSeconds = 0, runCpu = 0;
    long runPeak = 0;
    const int read = std::fscanf(pipe, "%lf %ld %lf", &runSeconds, &runPeak, &runCpu);
    if (pclose(pipe) != 0 || read != 3)
        return false;
    figures.seconds = std::min(figures.seconds, runSeconds);
    figures.cpu = std::min(figures.cpu, runCpu);
    figures.peak = std::max(figures.peak, runPeak);
    return true;
}

// One run of a shell command, its time and processor time taken into the
// best so far.
void TimeOnce(const std::string &command, Figures &figures) {
    const auto start = Clock::now();
    const double cpuStart = ChildrenCpuSeconds();
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "failed: %s\n", command.c_str());
    figures.seconds = std::min(figures.seconds, SecondsSince(start));
    figures.cpu = std::min(figures.cpu, ChildrenCpuSeconds() - cpuStart);
}

// A measurement: this program run again (`timed` false), or a shell
// command timed from outside.
struct Measurement {
    explicit Measurement(std::string line, bool fromOutside = false)
        : command(std::move(line)), timed(fromOutside) {}
    std::string command;
    bool timed;
    Figures figures;
};

// The measurements run in turn, one run of each a round, so that whatever
// else a shared machine does falls on all of them alike; each keeps the
// best of its runs.
constexpr int kRounds = 5;

bool MeasureInTurn(const std::vector<Measurement *> &measurements, int rounds) {
    for (int round = 0; round < rounds; ++round)
        for (Measurement *measurement : measurements) {
            if (measurement->timed)
                TimeOnce(measurement->command, measurement->figures);
            else if (!MeasureOnce(measurement->command, measurement->figures))
                return false;
        }
    return true;
}

bool Installed(const char *command) {
    return std::system(("command -v " + std::string(command) + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Here(const char *self) {
    std::string path(self);
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

} // namespace

// The offscreen platform warns about window operations it does not need.
void QuietOffscreen(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (!message.startsWith(QLatin1String("This plugin does not support")))
        qt_message_output(type, context, message);
}

int main(int argc, char **argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(QuietOffscreen);
    if (argc == 4 && std::string(argv[1]) == "--road")
        return Road(argv[2], argv[3]);
    if (argc == 4 && std::string(argv[1]) == "--floor")
        return Floor(argv[2], argv[3]);
    if (argc == 3 && std::string(argv[1]) == "--pane-cost")
        return PaneCost(argv[2]);
    if (argc == 4 && std::string(argv[1]) == "--one-pass")
        return OnePass(argv[2], argv[3]);
    if (argc == 4 && std::string(argv[1]) == "--fast-pass")
        return FastPass(argv[2], argv[3]);
    if (argc == 4 && std::string(argv[1]) == "--limit")
        return LimitPass(argv[2], argv[3]);
    if (argc == 3 && std::string(argv[1]) == "--typing")
        return Typing(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "--editing")
        return Editing(std::atol(argv[2]));
    if (const int done = ClipboardMeasurement(argc, argv); done >= 0)
        return done;
    if (const int done = LongLineMeasurement(argc, argv); done >= 0)
        return done;
    if (argc == 2 && std::string(argv[1]) == "--long-line-rows")
        return LongLineRows(argv[0]) ? 0 : 1;
    if (int exitCode = 0; SaveRowCommand(argc, argv, exitCode))
        return exitCode;

    const std::string folder = argc > 1 ? argv[1] : "/tmp";
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {10000, 100000, 1000000};
    const std::string awkScript = Here(argv[0]) + "/scan.awk";
    const bool haveMawk = Installed("mawk");

    // Times in seconds of processor time (user and system), the best of
    // kRounds runs taken in turns; "road" is the whole of Load, Convert and Save list through
    // the windows, "wall" its elapsed time, "limit" the least the same work
    // costs in one small function.
    std::printf("%9s %6s %7s %7s %7s %7s %7s %7s %7s %7s %7s %6s %8s %7s %5s\n", "entries", "MB",
                "road", "wall", "pass", "adds", "fast", "limit", "x limit", "panes", "mawk",
                "x mawk", "peak MB", "x size", "same");
    bool allMet = true;
    std::string largestList;
    for (const int entries : sizes) {
        const std::string playlist = folder + "/bench-" + std::to_string(entries) + ".m3u";
        const std::string list = folder + "/bench-" + std::to_string(entries) + ".txt";
        const std::string expected = list + ".awk";
        WritePlaylist(playlist, entries);
        const auto run = [&](const char *what, const std::string &output) {
            return Measurement{std::string(argv[0]) + " " + what + " '" + playlist + "' '" +
                               output + "'"};
        };
        const auto awkCommand = [&](const char *awk, const std::string &output) {
            return Measurement{"LC_ALL=C " + std::string(awk) + " -v start=1 -f '" + awkScript +
                                   "' '" + playlist + "' > '" + output + "'",
                               true};
        };
        // awk's list comes first: the panes' row is given it.
        Measurement awkRun = awkCommand("awk", expected);
        Measurement mawkRun = awkCommand("mawk", list + ".mawk");
        Measurement roadRun = run("--road", list), floorRun = run("--floor", expected),
                    passRun = run("--one-pass", list + ".pass"),
                    fastRun = run("--fast-pass", list + ".fast"),
                    limitRun = run("--limit", list + ".limit");
        std::vector<Measurement *> inTurn = {&roadRun, &floorRun, &passRun, &fastRun, &limitRun};
        if (haveMawk)
            inTurn.push_back(&mawkRun);
        if (!MeasureInTurn({&awkRun}, 1) || !MeasureInTurn(inTurn, kRounds)) {
            std::fprintf(stderr, "measurement failed for %d entries\n", entries);
            return 1;
        }
        const Figures &road = roadRun.figures, &floor = floorRun.figures, &pass = passRun.figures,
                      &fast = fastRun.figures, &limit = limitRun.figures, &awk = awkRun.figures,
                      &mawk = mawkRun.figures;
        const double megabytes = static_cast<double>(ReadFile(playlist).size()) / 1e6;
        const std::string awkList = ReadFile(expected);
        bool same = ReadFile(list) == awkList && ReadFile(list + ".pass") == awkList &&
                    ReadFile(list + ".fast") == awkList && ReadFile(list + ".limit") == awkList;
        if (haveMawk)
            same = same && ReadFile(list + ".mawk") == awkList;
        largestList = expected;
        const double peakTimes = road.peak / 1e3 / megabytes;
        const double adds = road.cpu - pass.cpu;
        const double versusLimit = road.cpu / limit.cpu;
        const double versusMawk = haveMawk ? road.cpu / mawk.cpu : 0;
        std::printf("%9d %6.1f %7.2f %7.2f %7.2f %7.2f %7.2f %7.2f %7.2f %7.2f %7.2f %6.2f %8.0f "
                    "%7.2f %5s\n",
                    entries, megabytes, road.cpu, road.seconds, pass.cpu, adds, fast.cpu, limit.cpu,
                    versusLimit, floor.cpu, haveMawk ? mawk.cpu : awk.cpu, versusMawk,
                    road.peak / 1e3, peakTimes, same ? "yes" : "NO");
        // Below about 10 MB the toolkit's own start-up memory outweighs the
        // playlist, so the memory target is judged from there up.
        allMet = allMet && same && (megabytes < 10 || peakTimes <= 1.8) &&
                 (entries != 100000 || adds <= 0.05) &&
                 (entries != 1000000 || (versusLimit <= 1.15 && (!haveMawk || versusMawk <= 0.5)));
    }
    // A key typed at the end of the largest list, and in the middle of a
    // line of a megabyte.
    if (!largestList.empty()) {
        const std::string command = std::string(argv[0]) + " --typing '" + largestList + "'";
        FILE *pipe = popen(command.c_str(), "r");
        double atEnd = 0, midLine = 0;
        const bool measured = pipe && std::fscanf(pipe, "%lf %lf", &atEnd, &midLine) == 2;
        if (!pipe || pclose(pipe) != 0 || !measured) {
            std::fprintf(stderr, "typing measurement failed\n");
            return 1;
        }
        std::printf("a key takes at most %.1f ms at the end of the largest list and %.1f ms in "
                    "the middle of a 1 MB line\n",
                    atEnd, midLine);
        allMet = allMet && atEnd <= 50 && midLine <= 50;
    }
    // Edits anywhere in a list pane of a million and of ten million lines.
    bool editingMet = true;
    for (const long lines : {1000000L, 10000000L}) {
        const bool met = EditingRows(argv[0], lines);
        editingMet = editingMet && met;
    }
    PrintSaveRows(argv[0], folder);
    ClipboardRows(argv[0], folder);
    if (!LongLineRows(argv[0]))
        return 1;
    // A playlist's lines are about 100 bytes long, a list's about 40; the
    // pane's capacity is chosen from these figures.
    for (const int lineBytes : {100, 40, 10}) {
        const std::string lines = folder + "/bench-lines-" + std::to_string(lineBytes) + ".txt";
        WriteLines(lines, lineBytes, 100L << 20);
        const std::string command = std::string(argv[0]) + " --pane-cost '" + lines + "'";
        FILE *pipe = popen(command.c_str(), "r");
        double resident = 0, peak = 0, left = 0;
        const bool measured =
            pipe && std::fscanf(pipe, "%lf %lf %lf", &resident, &peak, &left) == 3;
        if (!pipe || pclose(pipe) != 0 || !measured) {
            std::fprintf(stderr, "measurement failed for lines of %d bytes\n", lineBytes);
            return 1;
        }
        std::printf("a pane holds %.1f bytes per byte of %d-byte lines, %.1f at the peak while "
                    "loading, and %.0f MiB once emptied\n",
                    resident, lineBytes, peak, left);
    }
    std::printf("targets: at 1,000,000 entries the road takes at most 1.15 x the limit and half "
                "of mawk's time; at 100,000 it adds at most 0.05 s to one pass; peak <= 1.8 x "
                "size (from 10 MB); a key <= 50 ms; same list as awk: %s\n",
                allMet ? "met" : "NOT met");
    std::printf("targets for editing: a key <= 4 ms at 1,000,000 lines; at 10,000,000 lines "
                "each key and whole-text step <= 16 ms and the paste <= 50 ms; setting the text "
                "<= 2 x a copy and line index: %s\n",
                editingMet ? "met" : "NOT met");
    return allMet && editingMet ? 0 : 1;
}
