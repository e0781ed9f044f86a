// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/TControl.h"

// A one-line text field.
class TEdit : public TControl {
  public:
    explicit TEdit(TComponent *Owner);
    static const PropertyTable &Properties();

    AnsiString GetText() const;
    // Like any text handed to a field, it ends at its first NUL.
    void SetText(AnsiString value);
    void SetVisible(bool value) override;

    Property<TEdit, AnsiString, &TEdit::GetText, &TEdit::SetText> Text{this};

  protected:
    void CompleteWidget() override;

  private:
    // A hidden field keeps its text itself, which makes passing text
    // through it cheap; the widget gets the text when the field is shown.
    AnsiString held_;
    bool holding_ = true;
};
