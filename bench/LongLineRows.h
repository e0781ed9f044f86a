// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The rows of a pane with one very long line: what the pane costs idle with
// the caret at the end of lines of a million and a hundred million
// characters against a short line, and keys at the end, the middle and the
// start of a line of a hundred million.

// Runs one measurement when the arguments ask for one (this program runs
// itself again for each): gives back its exit code, or -1 when they ask for
// none of these.
int LongLineMeasurement(int argc, char **argv);

// Prints the rows, each measured in a process of its own; false when one
// failed.
bool LongLineRows(const char *self);
