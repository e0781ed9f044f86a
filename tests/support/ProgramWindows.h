#pragma once

#include "FakeDialogs.h"
#include "TestApplication.h"

#include <gtest/gtest.h>

// The program's three windows, created as at start-up, with the dialogs
// answered by a stand-in.
class ProgramWindows : public ::testing::Test {
protected:
    ProgramWindows();
    ~ProgramWindows() override;

    TestApplication app;
    FakeDialogs dialogs;
};
