// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/controls/TRadioButton.h"

#include "platform/FormHost.h"
#include "platform/TWinControl.h"
#include "platform/layouts/PropertyTable.h"
#include "platform/qt/ScreenText.h"

#include <QRadioButton>
#include <QSignalBlocker>

namespace {

QRadioButton *Radio(QWidget *widget) {
    return static_cast<QRadioButton *>(widget);
}

// Looks only at the container's own list of controls and passes over those of other kinds.
bool AnyChecked(const TWinControl *container) {
    for (TControl *control : container->Controls())
        if (auto *radio = dynamic_cast<TRadioButton *>(control); radio && radio->GetChecked())
            return true;
    return false;
}

} // namespace

TRadioButton::TRadioButton(TComponent *Owner) : TControl(Owner, new QRadioButton) {
    SetTabStop(true);
    // All of it inside the delivery, which reports what fails: nothing may
    // unwind into the signal that calls it.
    QObject::connect(Radio(ReadyWidget()), &QRadioButton::toggled, [this](bool checked) {
        HostOf(this).Deliver(
            [this, checked](TObject *) {
                // Choosing another option toggles two buttons, the old one with false and the new
                // one with true, and only the second runs the handler. The tab stops are set
                // first, so that they are right even when the handler throws.
                UpdateTabStops();
                if (checked && OnClick)
                    OnClick(this);
            },
            this);
    });
}

const PropertyTable &TRadioButton::Properties() {
    static const PropertyTable table(&TControl::Properties(),
                                     {
                                         StringProperty("Caption", &TRadioButton::SetCaption),
                                         BoolProperty("Checked", &TRadioButton::SetChecked),
                                         EventProperty("OnClick", &TRadioButton::OnClick),
                                     });
    return table;
}

AnsiString TRadioButton::GetCaption() const {
    return FromScreen(Radio(WidgetSoFar())->text());
}

void TRadioButton::SetCaption(AnsiString value) {
    Radio(ReadyWidget())->setText(ToScreen(value));
}

bool TRadioButton::GetChecked() const {
    return Radio(WidgetSoFar())->isChecked();
}

void TRadioButton::SetChecked(bool value) {
    // Only the user's choice runs the handler.
    const QSignalBlocker quiet(ReadyWidget());
    Radio(ReadyWidget())->setChecked(value);
    // The blocked signal would have done this, so it is done by hand here.
    UpdateTabStops();
}

// UpdateTabStops does nothing for a button without a parent, so the group is gone through once
// more here.
void TRadioButton::Loaded() {
    UpdateTabStops();
}

// Tab reaches a group of options only at the checked one.
void TRadioButton::UpdateTabStops() {
    if (!GetParent())
        return;
    // Found once for the whole group before any policy is set. With the second of three options
    // checked, Tab stops at that one and the other two take focus by click alone; with none
    // checked, all three are stops, as Tab could not enter the group otherwise.
    const bool anyChecked = AnyChecked(GetParent());
    for (TControl *control : GetParent()->Controls())
        if (auto *radio = dynamic_cast<TRadioButton *>(control))
            radio->ReadyWidget()->setFocusPolicy(
                radio->GetChecked() || !anyChecked ? Qt::StrongFocus : Qt::ClickFocus);
}
