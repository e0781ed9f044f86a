// SPDX-License-Identifier: GPL-3.0-or-later

// A pane holding one very long line, measured in processor time of the
// process (user and system, getrusage), which the other work of a shared
// machine changes less than the elapsed time; the elapsed time is given
// beside it.
#include "LongLineRows.h"

#include "BenchSupport.h"

#include "platform/TApplication.h"
#include "platform/TForm.h"
#include "platform/controls/TMemo.h"
#include "platform/qt/PaneWidget.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;

// Processor and elapsed time from one moment on, in milliseconds.
class Stopwatch {
  public:
    double CpuMs() const { return (CpuSeconds() - cpu_) * 1e3; }
    double WallMs() const {
        return std::chrono::duration<double, std::milli>(Clock::now() - wall_).count();
    }

  private:
    double cpu_ = CpuSeconds();
    Clock::time_point wall_ = Clock::now();
};

struct Running {
    Running() {
        Application = &application;
        application.Initialize();
    }
    TApplication application;
};

// The list pane's size in the main window's, with scroll bars and no limit
// of its own, holding a first line, the long one and a last line, the
// caret's window active and the pane focused.
class LongLinePane : public PaneLikeTheProgram {
  public:
    // Words of six letters, as a line of names pasted together reads; or one
    // word of `length` letters, or as many blanks.
    enum Kind { kWords, kOneWord, kBlanks };
    explicit LongLinePane(size_t length, Kind kind = kWords) {
        std::string line(length, kind == kBlanks ? ' ' : 'a');
        for (size_t i = 6; kind == kWords && i < line.size(); i += 7)
            line[i] = ' ';
        AnsiString text("first\r\n" + line + "\r\nlast");
        const Stopwatch setting;
        pane.Lines->Text = text;
        setCpu = setting.CpuMs();
        form.Show();
        widget = static_cast<PaneWidget *>(pane.ReadyWidget());
        widget->activateWindow();
        widget->setFocus();
        Paint();
    }
    void Paint() {
        QApplication::processEvents();
        form.ReadyWidget()->grab();
    }
    size_t LineStart() const { return widget->Document().LineStart(1); }
    size_t LineEnd() const { return widget->Document().LineEnd(1); }
    void PutCaret(size_t offset) {
        widget->Document().SetSelection(offset, offset);
        Paint();
    }

    PaneWidget *widget = nullptr;
    double setCpu = 0; // ms of processor time that setting the text took
};

// Counts the pane's paints, to show that the caret blinks while it is measured.
class PaintCount : public QObject {
  public:
    int count = 0;

  protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// The processor time a second, in ms, of ten seconds idle with the caret at
// the end of a line of `length` characters, after the time taken to put it
// there and paint; and how often the pane painted meanwhile.
int Idle(size_t length) {
    const Running running;
    LongLinePane pane(length);
    const Stopwatch placing;
    pane.PutCaret(pane.LineEnd());
    const double placed = placing.CpuMs();
    PaintCount paints;
    pane.widget->viewport()->installEventFilter(&paints);
    QEventLoop loop;
    const Stopwatch idle;
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    const double cpu = idle.CpuMs();
    const double seconds = idle.WallMs() / 1e3;
    std::printf("%.2f %.1f %.1f %d %d\n", cpu / seconds, seconds, placed, paints.count,
                pane.widget->hasFocus() ? 1 : 0);
    return 0;
}

// One key, its events sent to the pane and the window painted.
struct KeyTime {
    double cpu = 0;
    double wall = 0;
};

KeyTime Key(LongLinePane &pane, Qt::Key key, const QString &text = {},
            Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const Stopwatch watch;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(pane.widget, &press);
    QApplication::sendEvent(pane.widget, &release);
    pane.Paint();
    return {watch.CpuMs(), watch.WallMs()};
}

// The first key typed with the caret at `offset`, and the slowest of ten
// more, in ms of processor time, printed with their elapsed times.
void TypeAt(LongLinePane &pane, size_t offset) {
    pane.PutCaret(offset);
    const KeyTime first = Key(pane, Qt::Key_X, QStringLiteral("x"));
    KeyTime slowest;
    for (int key = 0; key < 10; ++key) {
        const KeyTime next = Key(pane, Qt::Key_X, QStringLiteral("x"));
        slowest.cpu = std::max(slowest.cpu, next.cpu);
        slowest.wall = std::max(slowest.wall, next.wall);
    }
    std::printf(" %.2f %.2f %.2f %.2f", first.cpu, first.wall, slowest.cpu, slowest.wall);
}

// End pressed at the start of a line of `length` characters at once after
// the text was set and drawn, and in another pane after it idled a second,
// as a person takes to press a key, with the processor time of that second,
// and whether that End put the caret in view; then keys typed at its end, in
// its middle and at its start.
int Keys(size_t length) {
    const Running running;
    {
        LongLinePane fresh(length);
        fresh.PutCaret(fresh.LineStart());
        const KeyTime end = Key(fresh, Qt::Key_End);
        std::printf("%.2f %.2f %.2f", fresh.setCpu, end.cpu, end.wall);
    }
    LongLinePane pane(length);
    pane.PutCaret(pane.LineStart());
    const Stopwatch idle;
    QEventLoop loop;
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
    std::printf(" %.2f", idle.CpuMs());
    const KeyTime end = Key(pane, Qt::Key_End);
    const bool shown =
        pane.widget->viewport()->rect().contains(pane.widget->CaretRect().center().toPoint());
    std::printf(" %.2f %.2f %d", end.cpu, end.wall, shown ? 1 : 0);
    TypeAt(pane, pane.LineEnd());
    TypeAt(pane, pane.LineStart() + (pane.LineEnd() - pane.LineStart()) / 2);
    TypeAt(pane, pane.LineStart());
    std::printf("\n");
    return 0;
}

// Ctrl+Left and Ctrl+Right from the middle of one word of `length` letters,
// or of as many blanks, and a double-click there, each from the caret put back
// in the middle, after the pane idled a second: the time and whether each
// went as far as it should; then the time setting the text took.
int WordMoves(size_t length, LongLinePane::Kind kind) {
    const Running running;
    LongLinePane pane(length, kind);
    QEventLoop loop;
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
    const size_t middle = pane.LineStart() + length / 2;
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right}) {
        pane.PutCaret(middle);
        const KeyTime move = Key(pane, key, {}, Qt::ControlModifier);
        const size_t wanted = key == Qt::Key_Left ? pane.LineStart() : pane.LineEnd();
        std::printf("%.2f %.2f %d ", move.cpu, move.wall,
                    pane.widget->Document().Caret() == wanted ? 1 : 0);
    }
    pane.PutCaret(middle);
    const QPointF at = pane.widget->CaretRect().center();
    const Stopwatch watch;
    QMouseEvent click(QEvent::MouseButtonDblClick, at, pane.widget->viewport()->mapToGlobal(at),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pane.widget->viewport(), &click);
    pane.Paint();
    const PaneDocument &document = pane.widget->Document();
    // On blanks a double-click takes the one it is on.
    const bool whole =
        kind == LongLinePane::kBlanks
            ? document.SelectionStart() == middle && document.SelectionEnd() == middle + 1
            : document.SelectionStart() == pane.LineStart() &&
                  document.SelectionEnd() == pane.LineEnd();
    std::printf("%.2f %.2f %d %.1f\n", watch.CpuMs(), watch.WallMs(), whole ? 1 : 0, pane.setCpu);
    return 0;
}

// Runs this program again with `arguments` and reads `count` figures.
bool Measure(const char *self, const std::string &arguments, double *figures, int count) {
    const std::string command = std::string(self) + " " + arguments;
    const std::vector<double> read = FiguresOf(command, static_cast<size_t>(count));
    if (read.empty()) {
        std::fprintf(stderr, "measurement failed: %s\n", command.c_str());
        return false;
    }
    std::copy(read.begin(), read.end(), figures);
    return true;
}

} // namespace

int LongLineMeasurement(int argc, char **argv) {
    if (argc != 3)
        return -1;
    const std::string what = argv[1];
    const auto length = static_cast<size_t>(std::atol(argv[2]));
    if (what == "--long-line-idle")
        return Idle(length);
    if (what == "--long-line-keys")
        return Keys(length);
    if (what == "--long-word")
        return WordMoves(length, LongLinePane::kOneWord);
    if (what == "--long-blanks")
        return WordMoves(length, LongLinePane::kBlanks);
    return -1;
}

bool LongLineRows(const char *self) {
    std::printf("a long line, in processor time of the process (getrusage, user + system), "
                "elapsed time in brackets; one process a row, one run each\n");
    for (const size_t length : {size_t{12}, size_t{1000000}, size_t{100000000}}) {
        double idle[5] = {};
        if (!Measure(self, "--long-line-idle " + std::to_string(length), idle, 5))
            return false;
        std::printf("  idle 10 s, caret at the end of a line of %9zu characters: %7.2f ms a "
                    "second (over %.1f s, %d paints%s); putting it there %.1f ms\n",
                    length, idle[0], idle[1], static_cast<int>(idle[3]),
                    idle[4] > 0 ? "" : ", NOT FOCUSED", idle[2]);
    }
    const size_t length = 100000000;
    double keys[19] = {};
    if (!Measure(self, "--long-line-keys " + std::to_string(length), keys, 19))
        return false;
    std::printf("  a line of %zu characters, ms: setting the text %.1f; End from its start at "
                "once after it was drawn %.1f (%.1f), after a second idle %.2f (%.2f)%s (the "
                "second took %.1f); a "
                "key, first / slowest of 10 more: at its end %.2f (%.2f) / %.2f (%.2f), in its "
                "middle %.2f (%.2f) / %.2f (%.2f), at its start %.2f (%.2f) / %.2f (%.2f)\n",
                length, keys[0], keys[1], keys[2], keys[4], keys[5],
                keys[6] > 0 ? ", the caret in view" : ", THE CARET OUT OF VIEW", keys[3], keys[7],
                keys[8], keys[9], keys[10], keys[11], keys[12], keys[13], keys[14], keys[15],
                keys[16], keys[17], keys[18]);
    struct Run {
        const char *option;
        const char *what;
        size_t length;
        const char *of;
    };
    for (const Run &run : {Run{"--long-word", "one word of", 100000000, "letters"},
                           Run{"--long-word", "one word of", 400000000, "letters"},
                           Run{"--long-blanks", "a run of", 400000000, "blanks"}}) {
        double word[10] = {};
        if (!Measure(self, std::string(run.option) + " " + std::to_string(run.length), word, 10))
            return false;
        const auto found = [](double flag) { return flag > 0 ? "" : " NOT AS FAR AS IT SHOULD"; };
        std::printf("  %s %zu %s, ms, from its middle: Ctrl+Left %.2f (%.2f)%s, Ctrl+Right %.2f "
                    "(%.2f)%s, a double-click %.2f (%.2f)%s; setting the text took %.1f\n",
                    run.what, run.length, run.of, word[0], word[1], found(word[2]), word[3],
                    word[4], found(word[5]), word[6], word[7], found(word[8]), word[9]);
    }
    std::printf("  targets: idle on any line as on the short one, within the noise; a key <= "
                "16 ms\n");
    return true;
}
