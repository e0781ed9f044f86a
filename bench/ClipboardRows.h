// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

// One of the clipboard's measurements, when the arguments name one: its
// exit code; -1 when they name none.
int ClipboardMeasurement(int argc, char **argv);
// Runs the clipboard's measurements, each in a process of its own, and
// prints their rows; `folder` takes their files.
void ClipboardRows(const char *self, const std::string &folder);
