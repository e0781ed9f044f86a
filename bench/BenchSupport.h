// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/TForm.h"
#include "platform/controls/TMemo.h"

#include <string>

// The processor time this process has had, in user and system mode.
double CpuSeconds();

// A list pane's text of `lines` numbered lines, about 43 bytes each.
std::string ListOfLines(long lines);

// A window of the main window's size with one pane of the list pane's size
// and scroll bars, without the pane's limits: the widget's own cost.
struct PaneLikeTheProgram {
    PaneLikeTheProgram();
    TForm form{nullptr};
    TMemo pane{&form};
};
