#pragma once

#include "FakeDialogs.h"
#include "Qt.h"
#include "TestApplication.h"

#include <gtest/gtest.h>

class TForm;

// Shows a window and waits until it is the active one.
void ShowActive(TForm *form);

// The program's three windows, created as at start-up, with the dialogs
// answered by a stand-in.
class ProgramWindows : public ::testing::Test {
  protected:
    ProgramWindows();
    ~ProgramWindows() override;

    TestApplication app;
    FakeDialogs dialogs;
};
