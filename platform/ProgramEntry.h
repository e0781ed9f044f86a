// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The program's entry point, which the process entry calls once the
// application object exists. The application object is destroyed, with the
// windows it owns, after the entry point has returned.
using HINSTANCE = struct ProgramInstance *;
using LPSTR = char *;

int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
