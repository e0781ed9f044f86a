// SPDX-License-Identifier: GPL-3.0-or-later

// The process entry: it makes the application object, runs the program's
// entry point and then destroys the application object with its windows,
// while the toolkit is still whole.
#include "platform/ProgramEntry.h"
#include "platform/TApplication.h"

namespace {
char noCommandLine[] = "";
constexpr int kShowNormal = 1;
} // namespace

int main() {
    int exitCode = 0;
    {
        TApplication application;
        Application = &application;
        exitCode = WinMain(nullptr, nullptr, noCommandLine, kShowNormal);
    }
    Application = nullptr;
    return exitCode;
}
