// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// How screen readers see the layer's own widgets: the application with
// its windows and open menus, a main window as a frame and the others as
// dialogs, each listing only the controls that are shown, the spin field as
// a spin button with its number and text, a pane as editable text and a
// picture as a graphic; to them a window stays active while one of its
// popup menus has the keyboard, and an open popup menu is active too.
void InstallAccessibleInterfaces();
