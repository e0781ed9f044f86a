// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

#include <functional>

// The top-level widget of a window: it hands the close box, activation and
// minimising to whoever set these, the form, which decides what they mean.
class FormWidget : public QWidget {
  public:
    std::function<void()> OnCloseRequested;
    std::function<void()> OnActivated;
    std::function<void()> OnWindowStateChanged;
    // A window that belongs to another, as a dialog to its main window:
    // screen readers are told it is a dialog.
    bool BelongsToAnother = false;

  protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
};
