// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/TControl.h"

// An option among the radio buttons of the same container: checking one
// unchecks the others.
class TRadioButton : public TControl {
  public:
    explicit TRadioButton(TComponent *Owner);
    static const PropertyTable &Properties();

    AnsiString GetCaption() const;
    void SetCaption(AnsiString value);
    bool GetChecked() const;
    void SetChecked(bool value);

    Property<TRadioButton, AnsiString, &TRadioButton::GetCaption, &TRadioButton::SetCaption>
        Caption{this};
    Property<TRadioButton, bool, &TRadioButton::GetChecked, &TRadioButton::SetChecked> Checked{
        this};
    // Runs when the user makes this option the checked one, by mouse or key.
    TNotifyEvent OnClick;

    void Loaded() override;

  private:
    void UpdateTabStops();
};
