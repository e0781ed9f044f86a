// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

// Save list of a big list pane as the user left it: unedited, and after
// edits spread all over it, which leave its text in many pieces.

// Runs one measurement when the arguments ask for one (`--save ...`), and
// sets what the process is to return; false for other arguments.
bool SaveRowCommand(int argc, char **argv, int &exitCode);

// Prints the rows, each figure the best of several runs in processes of
// their own, made by this program (`self`) in `folder`.
void PrintSaveRows(const char *self, const std::string &folder);
