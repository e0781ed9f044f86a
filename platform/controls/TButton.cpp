// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/controls/TButton.h"

#include "platform/FormHost.h"
#include "platform/layouts/PropertyTable.h"
#include "platform/qt/ButtonWidget.h"
#include "platform/qt/ScreenText.h"

// Wraps a push button that exists from construction, so the caption lives in the widget alone and
// is converted between program and screen text at each read or write. A press by the user and a
// call to Click both end in the widget's clicked signal, which passes OnClick to the host's
// Deliver.
TButton::TButton(TComponent *Owner) : TControl(Owner, new ButtonWidget) {
    auto *button = static_cast<ButtonWidget *>(ReadyWidget());
    button->setAutoDefault(false);
    SetTabStop(true);
    // OnClick is looked up at each click, so a handler assigned after construction still runs.
    QObject::connect(button, &QPushButton::clicked,
                     [this] { HostOf(this).Deliver(OnClick, this); });
}

const PropertyTable &TButton::Properties() {
    static const PropertyTable table(&TControl::Properties(),
                                     {
                                         StringProperty("Caption", &TButton::SetCaption),
                                         EventProperty("OnClick", &TButton::OnClick),
                                     });
    return table;
}

AnsiString TButton::GetCaption() const {
    return FromScreen(static_cast<QPushButton *>(WidgetSoFar())->text());
}

void TButton::SetCaption(AnsiString value) {
    static_cast<QPushButton *>(ReadyWidget())->setText(ToScreen(value));
}

void TButton::Click() {
    // Qt ignores this call on a disabled button, so OnClick is not raised then.
    static_cast<QPushButton *>(ReadyWidget())->click();
}
