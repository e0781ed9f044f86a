// SPDX-License-Identifier: GPL-3.0-or-later

#include "BenchSupport.h"

#include <cstdio>
#include <limits>
#include <sys/resource.h>

// Measuring code takes the difference of two CpuSeconds readings and prints its figures, which the
// parent process collects through FiguresOf; ListOfLines and PaneLikeTheProgram supply the text
// and the window being measured.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::vector<double> FiguresOf(const std::string &command, size_t count) {
    std::vector<double> figures;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return figures;
    double figure = 0;
    while (figures.size() < count && std::fscanf(pipe, "%lf", &figure) == 1)
        figures.push_back(figure);
    // Partial figures are dropped too, so a caller can detect failure from the size alone.
    if (pclose(pipe) != 0 || figures.size() != count)
        figures.clear();
    return figures;
}

std::string ListOfLines(long lines) {
    std::string text;
    // A line takes 37 bytes plus its number's digits, so 44 covers numbers up to 9999999.
    text.reserve(static_cast<size_t>(lines) * 44);
    char line[64];
    for (long i = 1; i <= lines; ++i) {
        const int length =
            std::snprintf(line, sizeof line, "%ld. Artist %06ld - Title %06ld live\r\n", i,
                          i % 1000000, i % 1000000);
        text.append(line, static_cast<size_t>(length));
    }
    return text;
}

PaneLikeTheProgram::PaneLikeTheProgram() {
    form.SetBounds(0, 0, 680, 535);
    pane.SetParent(&form);
    pane.SetScrollBars(TScrollStyle::ssBoth);
    pane.SetBounds(392, 8, 273, 409);
    pane.SetMaxCapacity(std::numeric_limits<int>::max());
    pane.SetMaxLineBreaks(std::numeric_limits<int>::max());
}
