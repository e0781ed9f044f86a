// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/TApplication.h"

// A fresh application object for one test; its windows are destroyed with
// it. The layer needs nothing more: the windows it creates have it as their
// host.
class TestApplication {
  public:
    TestApplication() {
        application_.Initialize();
        application_.Title = "Korvatin";
    }
    TestApplication(const TestApplication &) = delete;
    TestApplication &operator=(const TestApplication &) = delete;

    TApplication *operator->() { return &application_; }
    TApplication *Object() { return &application_; }

  private:
    TApplication application_;
};

// A test application that is also the program's own for the test, since the
// program's units reach theirs through the global.
class ProgramApplication : public TestApplication {
  public:
    ProgramApplication() : previous_(Application) { Application = Object(); }
    ~ProgramApplication() { Application = previous_; }

  private:
    TApplication *previous_;
};
