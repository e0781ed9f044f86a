// SPDX-License-Identifier: GPL-3.0-or-later

#include "SaveRows.h"

#include "BenchSupport.h"

#include "ProcessStatus.h"
#include "platform/TApplication.h"
#include "platform/TForm.h"
#include "platform/controls/TMemo.h"
#include "platform/qt/PaneWidget.h"

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>

namespace {

constexpr long kLines = 1000000; // 43 MB
constexpr int kEdits = 1000;
constexpr int kRuns = 5;

std::string ReadFile(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// One run: the list set into a pane like the list pane, a letter typed at
// `edits` places an even distance apart (each in the middle of a piece, so
// that the text is then 2 x edits + 1 pieces), and Save list timed.
// Prints its time, its processor time, how much the peak memory grew while
// saving, in MB, and whether the file holds the pane's text.
int SaveOnce(int edits, const std::string &path) {
    TApplication application;
    Application = &application;
    application.Initialize();
    TForm form(nullptr);
    form.SetBounds(0, 0, 680, 535);
    TMemo pane(&form);
    pane.SetParent(&form);
    pane.SetScrollBars(TScrollStyle::ssBoth);
    pane.SetBounds(392, 8, 273, 409);
    form.Show();
    pane.Lines->Text = AnsiString(ListOfLines(kLines));
    PaneDocument &document = static_cast<PaneWidget *>(pane.ReadyWidget())->Document();
    const size_t size = document.Size();
    for (int edit = edits; edit >= 1; --edit) {
        const size_t at = size / static_cast<size_t>(edits + 1) * static_cast<size_t>(edit);
        document.Replace(at, at, "x");
    }
    QApplication::processEvents();
    std::remove(path.c_str());
    const long before = StatusKilobytes("VmRSS:");
    std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again here
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds();
    pane.Lines->SaveToFile(AnsiString(path));
    const double cpu = CpuSeconds() - cpuStart;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double grown = static_cast<double>(StatusKilobytes("VmHWM:") - before) / 1024.0;
    const bool same = ReadFile(path) == pane.Lines->Text().Bytes();
    std::printf("%.4f %.4f %.1f %d\n", seconds, cpu, std::max(grown, 0.0), same ? 1 : 0);
    Application = nullptr;
    return 0;
}

struct SaveFigures {
    double seconds = 1e9;
    double cpu = 1e9;
    double grown = 0;
    bool same = true;
};

bool MeasureOnce(const char *self, int edits, const std::string &path, SaveFigures &figures) {
    const std::string command =
        std::string(self) + " --save " + std::to_string(edits) + " '" + path + "'";
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    double seconds = 0, cpu = 0, grown = 0;
    int same = 0;
    const int read = std::fscanf(pipe, "%lf %lf %lf %d", &seconds, &cpu, &grown, &same);
    if (pclose(pipe) != 0 || read != 4)
        return false;
    figures.seconds = std::min(figures.seconds, seconds);
    figures.cpu = std::min(figures.cpu, cpu);
    figures.grown = std::max(figures.grown, grown);
    figures.same = figures.same && same == 1;
    return true;
}

} // namespace

bool SaveRowCommand(int argc, char **argv, int &exitCode) {
    if (argc != 4 || std::string(argv[1]) != "--save")
        return false;
    exitCode = SaveOnce(std::atoi(argv[2]), argv[3]);
    return true;
}

// The two saves take turns, one run of each a round, so that a busy moment
// of a shared machine falls on both alike.
void PrintSaveRows(const char *self, const std::string &folder) {
    const std::string path = folder + "/bench-save.txt";
    SaveFigures unedited, edited;
    for (int run = 0; run < kRuns; ++run)
        if (!MeasureOnce(self, 0, path, unedited) || !MeasureOnce(self, kEdits, path, edited)) {
            std::fprintf(stderr, "save measurement failed\n");
            return;
        }
    std::remove(path.c_str());
    std::printf("Save list of %ld lines (43 MB), processor time: unedited %.3f s (%.3f s "
                "elapsed), after %d edits spread over it %.3f s (%.3f s elapsed), %.2f x; peak "
                "memory grew %.0f and %.0f MB while saving%s\n",
                kLines, unedited.cpu, unedited.seconds, kEdits, edited.cpu, edited.seconds,
                edited.cpu / unedited.cpu, unedited.grown, edited.grown,
                unedited.same && edited.same ? "" : " (WRONG FILE)");
    std::printf("target for Save after edits: at most 1.2 x Save unedited: %s\n",
                edited.cpu <= 1.2 * unedited.cpu ? "met" : "NOT met");
}
