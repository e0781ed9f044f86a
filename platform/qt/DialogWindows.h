// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QDialog;
class QWidget;

// Shows the modal dialog and returns its result once it closes, with the
// window that opened it (OWNER, or none) active again and the control that
// had the focus there focused.
int ExecAndComeBack(QDialog &dialog, QWidget *owner);

// The dialog is transient for OWNER (when there is one), on X11 as on
// Wayland, and has no task-bar entry of its own. Called before it is shown.
void BelongToOwner(QDialog &dialog, QWidget *owner);

// The dialog stays inside the screen's free area, frame and all, however
// big it would be.
void KeepOnScreen(QDialog &dialog, const QWidget *owner);
