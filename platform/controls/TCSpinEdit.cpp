// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/controls/TCSpinEdit.h"

#include "platform/layouts/PropertyTable.h"
#include "platform/qt/ScreenText.h"
#include "platform/qt/SpinWidget.h"

namespace {
SpinWidget *Field(QWidget *widget) {
    return static_cast<SpinWidget *>(widget);
}
} // namespace

TCSpinEdit::TCSpinEdit(TComponent *Owner) : TControl(Owner, new SpinWidget) {
    SetTabStop(true);
}

const PropertyTable &TCSpinEdit::Properties() {
    static const PropertyTable table(&TControl::Properties(),
                                     {
                                         IntProperty("MinValue", &TCSpinEdit::SetMinValue),
                                         IntProperty("MaxValue", &TCSpinEdit::SetMaxValue),
                                         IntProperty("Value", &TCSpinEdit::SetValue),
                                     });
    return table;
}

int TCSpinEdit::GetMinValue() const {
    return Field(Widget())->Minimum();
}
void TCSpinEdit::SetMinValue(int value) {
    Field(Widget())->SetMinimum(value);
}
int TCSpinEdit::GetMaxValue() const {
    return Field(Widget())->Maximum();
}
void TCSpinEdit::SetMaxValue(int value) {
    Field(Widget())->SetMaximum(value);
}

int TCSpinEdit::ReadValueFixingText() {
    return Field(Widget())->ReadValue();
}
void TCSpinEdit::SetValue(int value) {
    Field(Widget())->WriteValue(value);
}

AnsiString TCSpinEdit::GetText() const {
    return FromScreen(Field(Widget())->text());
}

void TCSpinEdit::SetText(AnsiString value) {
    Field(Widget())->setText(ToScreen(std::string_view(value.c_str())));
}
