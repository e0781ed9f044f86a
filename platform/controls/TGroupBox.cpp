// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/controls/TGroupBox.h"

#include "platform/layouts/PropertyTable.h"
#include "platform/qt/ScreenText.h"

#include <QGroupBox>

// A group box measures its title with the font as the title is set, so the
// title waits until the box is seen.
TGroupBox::TGroupBox(TComponent *Owner) : TWinControl(Owner, new QGroupBox) {
    PutOffWidget();
}

void TGroupBox::CompleteWidget() {
    static_cast<QGroupBox *>(WidgetAsItStands())->setTitle(ToScreen(heldCaption_));
    heldCaption_ = AnsiString();
}

const PropertyTable &TGroupBox::Properties() {
    static const PropertyTable table(&TControl::Properties(),
                                     {StringProperty("Caption", &TGroupBox::SetCaption)});
    return table;
}

AnsiString TGroupBox::GetCaption() const {
    // A held caption reads as the title will give it back.
    if (WidgetPending())
        return FromScreen(ToScreen(heldCaption_));
    return FromScreen(static_cast<QGroupBox *>(WidgetSoFar())->title());
}

void TGroupBox::SetCaption(AnsiString value) {
    if (WidgetPending()) {
        heldCaption_ = std::move(value);
        return;
    }
    static_cast<QGroupBox *>(ReadyWidget())->setTitle(ToScreen(value));
}
