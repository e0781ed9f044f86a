/*
 * Declares a text control that keeps no copy of its caption: reads and writes go to the widget.
 */
#pragma once

#include "TControl.h"

class TLabel : public TControl {
  public:
    explicit TLabel(TComponent *Owner);
    static const PropertyTable &Properties();

    AnsiString GetCaption() const;
    void SetCaption(AnsiString value);

    Property<TLabel, AnsiString, &TLabel::GetCaption, &TLabel::SetCaption> Caption{this};
};
