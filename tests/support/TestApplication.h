// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TApplication.h"

// A fresh application object for one test, in place of the process's own;
// its windows are destroyed with it.
class TestApplication {
  public:
    TestApplication() : previous_(Application) {
        Application = &application_;
        application_.Initialize();
        application_.Title = "Korvatin";
    }
    ~TestApplication() { Application = previous_; }
    TestApplication(const TestApplication &) = delete;
    TestApplication &operator=(const TestApplication &) = delete;

    TApplication *operator->() { return &application_; }
    TApplication *Object() { return &application_; }

  private:
    TApplication *previous_;
    TApplication application_;
};
