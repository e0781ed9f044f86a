// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/TWinControl.h"

// A framed, captioned box that holds controls; their places count from the
// box's top-left corner.
class TGroupBox : public TWinControl {
  public:
    explicit TGroupBox(TComponent *Owner);
    static const PropertyTable &Properties();

    AnsiString GetCaption() const;
    void SetCaption(AnsiString value);

    Property<TGroupBox, AnsiString, &TGroupBox::GetCaption, &TGroupBox::SetCaption> Caption{this};

  protected:
    void CompleteWidget() override;

  private:
    AnsiString heldCaption_;
};
