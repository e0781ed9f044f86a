// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

class TForm;

// The top-level widget of a window: it hands the close box and activation
// to the form, which decides what they mean.
class FormWidget : public QWidget {
  public:
    explicit FormWidget(TForm *form);
    TForm *Form() const { return form_; }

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

  private:
    TForm *form_;
    bool minimisedOutOfSight_ = false;
};
