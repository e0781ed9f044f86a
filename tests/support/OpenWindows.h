// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>
#include <string>
#include <vector>

// The top-level windows still shown: what a test must not leave behind, as
// they would stand in front of the next test's windows and take its keys.
std::vector<QWidget *> OpenWindows();

// A window as a failure names it: its class, its object name and its title.
std::string Describe(const QWidget *window);
