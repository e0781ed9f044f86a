// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/TControl.h"

#include <optional>

// A one-line field for a whole number, with a pair of small up and down
// buttons inside its right end. The number lives in the text, as typed or
// pasted; it is read from it whenever it is needed.
class TCSpinEdit : public TControl {
  public:
    explicit TCSpinEdit(TComponent *Owner);
    static const PropertyTable &Properties();

    int GetMinValue() const;
    void SetMinValue(int value);
    int GetMaxValue() const;
    void SetMaxValue(int value);

    // The text as a whole number, which need not lie in the range. Reading
    // it writes the minimum over a text that is no number, and that is
    // then the value.
    int ReadValueFixingText();
    // Writes the value as decimal text.
    void SetValue(int value);

    AnsiString GetText() const;
    // Like any text handed to a field, it ends at its first NUL.
    void SetText(AnsiString value);

    Property<TCSpinEdit, int, &TCSpinEdit::GetMinValue, &TCSpinEdit::SetMinValue> MinValue{this};
    Property<TCSpinEdit, int, &TCSpinEdit::GetMaxValue, &TCSpinEdit::SetMaxValue> MaxValue{this};
    ChangingProperty<TCSpinEdit, int, &TCSpinEdit::ReadValueFixingText, &TCSpinEdit::SetValue>
        Value{this};
    Property<TCSpinEdit, AnsiString, &TCSpinEdit::GetText, &TCSpinEdit::SetText> Text{this};

  protected:
    void CompleteWidget() override;

  private:
    struct Held {
        std::optional<int> minimum, maximum, value;
    } held_;
};
