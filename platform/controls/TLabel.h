// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/TControl.h"

class TLabel : public TControl {
  public:
    explicit TLabel(TComponent *Owner);
    static const PropertyTable &Properties();

    AnsiString GetCaption() const;
    void SetCaption(AnsiString value);
    void SetBounds(int left, int top, int width, int height) override;

    Property<TLabel, AnsiString, &TLabel::GetCaption, &TLabel::SetCaption> Caption{this};

  protected:
    void ParentFontChanged() override;
    void CompleteWidget() override;

  private:
    // A label takes the size of its text in the font it is shown in, which
    // need not be the one it was designed with; until it is seen, it keeps
    // the size it was given.
    void AdjustSize();
};
