// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/TControl.h"

class PropertyTable;

class TButton : public TControl {
  public:
    explicit TButton(TComponent *Owner);
    static const PropertyTable &Properties();

    AnsiString GetCaption() const;
    void SetCaption(AnsiString value);
    // Presses the button as the user would.
    void Click();

    Property<TButton, AnsiString, &TButton::GetCaption, &TButton::SetCaption> Caption{this};
    TNotifyEvent OnClick;
};
