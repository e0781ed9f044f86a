// SPDX-License-Identifier: GPL-3.0-or-later

#include "List.h"
#include "O_Programie.h"
#include "Pytanko.h"
#include "platform/ProgramEntry.h"
#include "platform/TApplication.h"

// Starts the application, creates three windows in turn and runs it, inside one guard that reports
// an Exception through ShowException; the result is 0 either way.
int WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    try {
        Application->Initialize();
        Application->Title = "Korvatin";
        Application->CreateForm(Form1);
        Application->CreateForm(Form2);
        Application->CreateForm(Form3);
        Application->Run();
    } catch (const Exception &exception) {
        Application->ShowException(exception);
    }
    return 0;
}
