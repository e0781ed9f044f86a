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

  protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;

  private:
    TForm *form_;
};
