// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/qt/Guarded.h"
#include "platform/qt/TitleBar.h"

#include <QWidget>

#include <functional>

// The top-level widget of a window: it hands the close box, activation and
// minimising to whoever set these, the form, which decides what they mean.
class FormWidget : public QWidget {
  public:
    std::function<void()> OnCloseRequested;
    std::function<void()> OnActivated;
    std::function<void()> OnWindowStateChanged;
    // Who reports what the work of Qt's calls into the window's widgets
    // fails with (Guarded.h).
    FailureReport OnFailure;
    // A window that belongs to another, as a dialog to its main window:
    // screen readers are told it is a dialog.
    bool BelongsToAnother = false;
    // The application's main window, which dialogs belong to when no window
    // of the program is active.
    bool IsMainWindow = false;
    // The window draws its own frame (TitleBar.h) around its client area,
    // which starts at kDrawnFrame's top left corner. Set with the window's
    // flags, which then ask for no frame of Qt's.
    bool DrawsFrame = false;

    // On Wayland the program is never told that a minimised window is back,
    // nor can it ask for that: only a window shown anew is surely on the
    // screen. The window notes when it is minimised there; the note is
    // taken, and cleared, by the next showing. Called once the native
    // window exists.
    void NoteMinimising();
    bool TakeMinimisedOutOfSight();

  protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

  private:
    bool minimisedOutOfSight_ = false;
    TitleButton pressed_ = TitleButton::None;
};
