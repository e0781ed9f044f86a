#pragma once

#include "TControl.h"

// A one-line text field.
class TEdit : public TControl {
public:
    explicit TEdit(TComponent *Owner);
    static const PropertyTable &Properties();

    AnsiString GetText() const;
    // Like any text handed to a field, it ends at its first NUL.
    void SetText(AnsiString value);

    Property<TEdit, AnsiString, &TEdit::GetText, &TEdit::SetText> Text{this};
};
