// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/TForm.h"
#include "platform/controls/TMemo.h"

#include <string>
#include <vector>

// The processor time this process has had, in user and system mode.
double CpuSeconds();

// Runs `command`, this program again for one measurement, and reads the
// `count` figures it prints; empty if it failed or printed fewer.
std::vector<double> FiguresOf(const std::string &command, size_t count);

// A list pane's text of `lines` numbered lines, about 43 bytes each.
std::string ListOfLines(long lines);

// A window of the main window's size with one pane of the list pane's size
// and scroll bars, without the pane's limits: the widget's own cost.
struct PaneLikeTheProgram {
    PaneLikeTheProgram();
    TForm form{nullptr};
    TMemo pane{&form};
};
