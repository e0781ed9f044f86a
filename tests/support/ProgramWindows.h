// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "FakeDialogs.h"
#include "Qt.h"
#include "TestApplication.h"

#include <gtest/gtest.h>

class TControl;
class TForm;

// The control has the stored size, or with a width of -1 the size of its
// caption in the font it is shown in.
void ExpectSize(TControl *control, int width, int height, const char8_t *caption);

// Shows a window and waits until it is the active one.
void ShowActive(TForm *form);

// The program's three windows, created as at start-up, with the dialogs
// answered by a stand-in.
class ProgramWindows : public ::testing::Test {
  protected:
    ProgramWindows();
    ~ProgramWindows() override;

    ProgramApplication app;
    FakeDialogs dialogs{app.Object()};
};
