// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/controls/TGroupBox.h"

#include "platform/layouts/PropertyTable.h"
#include "platform/qt/ScreenText.h"

#include <QGroupBox>

TGroupBox::TGroupBox(TComponent *Owner) : TWinControl(Owner, new QGroupBox) {}

const PropertyTable &TGroupBox::Properties() {
    static const PropertyTable table(&TControl::Properties(),
                                     {StringProperty("Caption", &TGroupBox::SetCaption)});
    return table;
}

AnsiString TGroupBox::GetCaption() const {
    return FromScreen(static_cast<QGroupBox *>(Widget())->title());
}

void TGroupBox::SetCaption(AnsiString value) {
    static_cast<QGroupBox *>(Widget())->setTitle(ToScreen(value));
}
