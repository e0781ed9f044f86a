// SPDX-License-Identifier: GPL-3.0-or-later

// The clipboard's rows: copy and cut of all of a list of ten million lines,
// the same read back whole by another program (what serving it costs this
// one), and a paste of 100 MB into its middle against a bare read of the
// same clipboard text. They run on an X server of their own (Xvfb), with
// xclip as the other program, since only there does another program read
// what the pane copied. Processor time of this process alone, and how much
// its peak memory grew; figures only, no targets asserted.
#include "ClipboardRows.h"

#include "BenchSupport.h"

#include "ProcessStatus.h"
#include "platform/TApplication.h"
#include "platform/TForm.h"
#include "platform/controls/TMemo.h"
#include "platform/qt/PaneWidget.h"

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMimeData>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr long kLines = 10000000;
constexpr size_t kPasted = 100u << 20;

// What one step cost: processor time in ms and the peak's growth in MB.
struct Cost {
    double ms = 0;
    double grownMb = 0;
};

// Runs `step` from a fresh peak: the peak is set back to what is resident.
template <class Step> Cost Measure(Step &&step) {
    const long before = StatusKilobytes("VmRSS:");
    std::ofstream("/proc/self/clear_refs") << "5";
    const double cpu = CpuSeconds();
    step();
    return {(CpuSeconds() - cpu) * 1e3, (StatusKilobytes("VmHWM:") - before) / 1024.0};
}

// The application object first, then a window like the main one with one
// pane like the list pane, without the pane's limits.
struct ProgramApplication {
    ProgramApplication() {
        Application = &application;
        application.Initialize();
    }
    TApplication application;
};

struct Running;
size_t SetList(Running &running);

struct Running : ProgramApplication, PaneLikeTheProgram {
    Running() {
        form.Show();
        widget()->setFocus();
    }
    PaneWidget *widget() { return static_cast<PaneWidget *>(pane.ReadyWidget()); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(widget(), &press);
        QApplication::sendEvent(widget(), &release);
        QApplication::processEvents();
        form.ReadyWidget()->grab();
    }
};

// The list set as the pane's text, and its size; no copy of it is kept.
size_t SetList(Running &running) {
    AnsiString text(ListOfLines(kLines));
    const size_t size = text.Bytes().size();
    running.pane.Lines->Text = std::move(text);
    return size;
}

// Runs a shell command while the event loop serves the clipboard.
bool RunServing(const QString &command) {
    QProcess process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    process.start(QStringLiteral("sh"), {QStringLiteral("-c"), command});
    if (!process.waitForStarted())
        return false;
    loop.exec();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

size_t CountFromFile(const std::string &path) {
    std::ifstream file(path);
    size_t count = 0;
    file >> count;
    return count;
}

// Copy and cut of all of the list, and another program reading it back.
// Prints: copy ms, MB; cut ms, MB; serving ms, MB; bytes read, expected;
// making the data alone ms, MB; a copy of as much ms.
int CopyMeasurement(const std::string &folder) {
    Running running;
    const size_t size = SetList(running);
    running.Key(Qt::Key_End, Qt::ControlModifier);
    running.Key(Qt::Key_A, Qt::ControlModifier);
    const Cost copy = Measure([&] { running.Key(Qt::Key_C, Qt::ControlModifier); });
    const Cost cut = Measure([&] { running.Key(Qt::Key_X, Qt::ControlModifier); });
    // The text served is the one cut, after the pane changed.
    running.Key(Qt::Key_Z, Qt::ControlModifier);
    // What making the data alone costs, as Qt asks for it for another
    // program, against the least a pass that makes it can cost: a copy of
    // as many bytes into fresh memory.
    QByteArray data;
    const Cost made = Measure(
        [&] { data = QApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain")); });
    const Cost least = Measure([&] {
        QByteArray fresh(data.size(), Qt::Uninitialized);
        std::memcpy(fresh.data(), data.constData(), static_cast<size_t>(data.size()));
    });
    data = QByteArray();
    const std::string count = folder + "/clipboard-read.count";
    bool read = false;
    const Cost serve = Measure([&] {
        read = RunServing(QStringLiteral("xclip -o -selection clipboard | wc -c > '%1'")
                              .arg(QString::fromStdString(count)));
    });
    // The text is ASCII: what is read is the text without its CRs.
    const size_t expected = size - static_cast<size_t>(kLines);
    std::printf("%.2f %.1f %.2f %.1f %.2f %.1f %zu %zu %.2f %.1f %.2f\n", copy.ms, copy.grownMb,
                cut.ms, cut.grownMb, serve.ms, serve.grownMb, read ? CountFromFile(count) : 0,
                expected, made.ms, made.grownMb, least.ms);
    return 0;
}

// Waits until another program owns the clipboard and offers text.
bool WaitForOtherOwner() {
    for (int i = 0; i < 600; ++i) {
        QApplication::processEvents();
        const QMimeData *data = QApplication::clipboard()->mimeData();
        if (!QApplication::clipboard()->ownsClipboard() && data && data->hasText())
            return true;
        QThread::msleep(50);
    }
    return false;
}

// A paste of 100 MB into the middle of the list, from another program and
// from the pane's own copy, each against a bare read of the same clipboard
// text. Prints: bare ms, paste ms, paste MB, right; the same for the own copy.
int PasteMeasurement(const std::string &folder) {
    Running running;
    const size_t size = SetList(running);
    PaneDocument &document = running.widget()->Document();
    const size_t middle = document.LineStart(document.LineCount() / 2);

    // Another program's text, with its own line breaks.
    std::string pasted;
    pasted.reserve(kPasted + 64);
    while (pasted.size() < kPasted)
        pasted += "C:\\Muzyka\\Wklejone - utwor.mp3\n";
    const std::string file = folder + "/clipboard-paste.txt";
    std::ofstream(file, std::ios::binary) << pasted;
    QProcess other;
    other.start(QStringLiteral("xclip"),
                {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                 QStringLiteral("clipboard"), QString::fromStdString(file)});
    if (!other.waitForStarted() || !WaitForOtherOwner())
        return 1;
    qsizetype bareSize = 0;
    Cost bare = Measure([&] { bareSize = QApplication::clipboard()->mimeData()->text().size(); });
    document.SetSelection(middle, middle);
    const Cost paste = Measure([&] { running.Key(Qt::Key_V, Qt::ControlModifier); });
    const size_t lineFeeds = static_cast<size_t>(std::count(pasted.begin(), pasted.end(), '\n'));
    const bool right = bareSize == static_cast<qsizetype>(pasted.size()) &&
                       document.Size() == size + pasted.size() + lineFeeds &&
                       document.Slice(middle, 12) == "C:\\Muzyka\\Wk";
    bare.ms =
        std::min(bare.ms, Measure([] { QApplication::clipboard()->mimeData()->text().size(); }).ms);
    other.kill();
    other.waitForFinished();
    running.Key(Qt::Key_Z, Qt::ControlModifier);

    // The pane's own copy of as much, pasted into the middle.
    document.SetSelection(0, document.LineStart(document.LineOf(kPasted)));
    const size_t copied = document.SelectionEnd();
    running.Key(Qt::Key_C, Qt::ControlModifier);
    const Cost ownBare = Measure([] { QApplication::clipboard()->mimeData()->text().size(); });
    document.SetSelection(middle, middle);
    const Cost ownPaste = Measure([&] { running.Key(Qt::Key_V, Qt::ControlModifier); });
    const bool ownRight = document.Size() == size + copied && document.Slice(middle, 3) == "1. ";
    std::printf("%.2f %.2f %.1f %d %.2f %.2f %.1f %d\n", bare.ms, paste.ms, paste.grownMb,
                right ? 1 : 0, ownBare.ms, ownPaste.ms, ownPaste.grownMb, ownRight ? 1 : 0);
    return 0;
}

bool Installed(const char *command) {
    return std::system(("command -v " + std::string(command) + " >/dev/null 2>&1").c_str()) == 0;
}

// An X server of the rows' own, on a display no other one uses.
pid_t StartXvfb(std::string &display) {
    for (int number = 140; number < 200; ++number) {
        const std::string n = std::to_string(number);
        if (access(("/tmp/.X11-unix/X" + n).c_str(), F_OK) == 0 ||
            access(("/tmp/.X" + n + "-lock").c_str(), F_OK) == 0)
            continue;
        const pid_t pid = fork();
        if (pid == 0) {
            const std::string name = ":" + n;
            execlp("Xvfb", "Xvfb", name.c_str(), "-noreset", "-nolisten", "tcp", "-screen", "0",
                   "1280x1024x24", static_cast<char *>(nullptr));
            _exit(127);
        }
        for (int wait = 0; wait < 100; ++wait) {
            if (access(("/tmp/.X11-unix/X" + n).c_str(), F_OK) == 0) {
                display = ":" + n;
                return pid;
            }
            usleep(100000);
        }
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    return -1;
}

// The measurement run `kRuns` times, each in a process of its own: of each
// figure the least over the runs, but the most of those `most` marks (the
// memory). Empty if a run failed.
constexpr int kRuns = 3;

std::vector<double> Best(const std::string &command, const std::vector<bool> &most) {
    std::vector<double> best;
    for (int run = 0; run < kRuns; ++run) {
        const std::vector<double> figures = FiguresOf(command, most.size());
        if (figures.size() != most.size())
            return {};
        if (best.empty())
            best = figures;
        for (size_t i = 0; i < figures.size(); ++i)
            best[i] = most[i] ? std::max(best[i], figures[i]) : std::min(best[i], figures[i]);
    }
    return best;
}

} // namespace

int ClipboardMeasurement(int argc, char **argv) {
    if (argc != 3)
        return -1;
    const std::string what = argv[1];
    if (what == "--clipboard") {
        ClipboardRows(argv[0], argv[2]);
        return 0;
    }
    if (what != "--clipboard-copy" && what != "--clipboard-paste")
        return -1;
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return what == "--clipboard-copy" ? CopyMeasurement(argv[2]) : PasteMeasurement(argv[2]);
}

void ClipboardRows(const char *self, const std::string &folder) {
    if (!Installed("Xvfb") || !Installed("xclip")) {
        std::printf("clipboard: skipped, it needs Xvfb and xclip\n");
        return;
    }
    std::string display;
    const pid_t xvfb = StartXvfb(display);
    if (xvfb < 0) {
        std::printf("clipboard: skipped, no X server started\n");
        return;
    }
    const std::string prefix = "DISPLAY=" + display + " " + self;
    const std::vector<double> copy =
        Best(prefix + " --clipboard-copy '" + folder + "'",
             {false, true, false, true, false, true, false, false, false, true, false});
    const std::vector<double> paste = Best(prefix + " --clipboard-paste '" + folder + "'",
                                           {false, false, true, false, false, false, true, false});
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    std::printf("clipboard, %ld lines, processor time of this process and its peak's growth "
                "(least time and most growth of %d runs):\n",
                kLines, kRuns);
    if (copy.size() == 11)
        std::printf("  Ctrl+C of all %.1f ms +%.1f MB, Ctrl+X of all %.1f ms +%.1f MB; read back "
                    "by another program (%.0f MB): serving it %.1f ms +%.1f MB%s, of which "
                    "making the data %.1f ms +%.1f MB (a copy of as much into fresh memory "
                    "%.1f ms)\n",
                    copy[0], copy[1], copy[2], copy[3], copy[7] / 1e6, copy[4], copy[5],
                    copy[6] == copy[7] ? "" : " (WRONG SIZE READ)", copy[8], copy[9], copy[10]);
    else
        std::printf("  copy measurement failed\n");
    if (paste.size() == 8)
        std::printf("  paste of 100 MB into the middle: from another program %.1f ms +%.1f MB, a "
                    "bare read of it %.1f ms (%.2f x)%s; copied in the pane %.1f ms +%.1f MB, a "
                    "bare read of it %.1f ms%s\n",
                    paste[1], paste[2], paste[0], paste[1] / paste[0],
                    paste[3] > 0 ? "" : " (WRONG TEXT)", paste[5], paste[6], paste[4],
                    paste[7] > 0 ? "" : " (WRONG TEXT)");
    else
        std::printf("  paste measurement failed\n");
}
