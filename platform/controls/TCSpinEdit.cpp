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
    // An empty optional means the setter was never called, so the field keeps its own starting
    // figure; a held 0 is still passed on.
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

// Until the field is made, it answers with what it will start with.
int TCSpinEdit::GetMinValue() const {
    if (WidgetPending())
        return held_.minimum.value_or(SpinWidget::FirstMinimum);
    return Field(WidgetSoFar())->Minimum();
}
void TCSpinEdit::SetMinValue(int value) {
    if (WidgetPending()) {
        held_.minimum = value;
        return;
    }
    Field(ReadyWidget())->SetMinimum(value);
}
int TCSpinEdit::GetMaxValue() const {
    if (WidgetPending())
        return held_.maximum.value_or(SpinWidget::FirstMaximum);
    return Field(WidgetSoFar())->Maximum();
}
void TCSpinEdit::SetMaxValue(int value) {
    if (WidgetPending()) {
        held_.maximum = value;
        return;
    }
    Field(ReadyWidget())->SetMaximum(value);
}

int TCSpinEdit::ReadValueFixingText() {
    return Field(ReadyWidget())->ReadValue();
}
void TCSpinEdit::SetValue(int value) {
    if (WidgetPending()) {
        // The number is held as given, without a check against the held range.
        held_.value = value;
        return;
    }
    Field(ReadyWidget())->WriteValue(value);
}

AnsiString TCSpinEdit::GetText() const {
    // A held minimum plays no part here: with MinValue set to 5 and no value set, the text is
    // still that of FirstMinimum.
    if (WidgetPending())
        return FromScreen(SpinWidget::ValueText(held_.value.value_or(SpinWidget::FirstMinimum)));
    return FromScreen(Field(WidgetSoFar())->text());
}

void TCSpinEdit::SetText(AnsiString value) {
    Field(ReadyWidget())->setText(ToScreen(std::string_view(value.c_str())));
}
