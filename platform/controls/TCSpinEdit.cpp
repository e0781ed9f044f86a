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

// The field lays out its text as it is made; until it is seen, a plain
// stand-in takes its place, and the range and value it is given wait.
TCSpinEdit::TCSpinEdit(TComponent *Owner) : TControl(Owner, StandIn{}) {
    SetTabStop(true);
}

void TCSpinEdit::CompleteWidget() {
    auto *field = new SpinWidget;
    // Each held setting is optional, so a held 0 is still applied while one never set leaves the
    // field's own default. The order here is fixed, minimum, maximum, then value, whatever order
    // the setters were called in: Value 5 followed by MinValue 1 arrives as minimum 1, then value
    // 5.
    if (held_.minimum)
        field->SetMinimum(*held_.minimum);
    if (held_.maximum)
        field->SetMaximum(*held_.maximum);
    if (held_.value)
        field->WriteValue(*held_.value);
    held_ = {};
    ReplaceStandIn(field);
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
    if (WidgetPending()) {
        // Only the last value given while waiting survives; CompleteWidget hands it over.
        held_.minimum = value;
        return;
    }
    Field(Widget())->SetMinimum(value);
}
int TCSpinEdit::GetMaxValue() const {
    return Field(Widget())->Maximum();
}
void TCSpinEdit::SetMaxValue(int value) {
    if (WidgetPending()) {
        held_.maximum = value;
        return;
    }
    Field(Widget())->SetMaximum(value);
}

int TCSpinEdit::ReadValueFixingText() {
    return Field(Widget())->ReadValue();
}
void TCSpinEdit::SetValue(int value) {
    if (WidgetPending()) {
        held_.value = value;
        return;
    }
    Field(Widget())->WriteValue(value);
}

AnsiString TCSpinEdit::GetText() const {
    return FromScreen(Field(Widget())->text());
}

void TCSpinEdit::SetText(AnsiString value) {
    // Going through c_str() ends the view at the first NUL, so "12", a NUL and "34" leave "12".
    Field(Widget())->setText(ToScreen(std::string_view(value.c_str())));
}
