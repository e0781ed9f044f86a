// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/controls/TEdit.h"

#include "platform/layouts/PropertyTable.h"
#include "platform/qt/ScreenText.h"

#include <QLineEdit>
#include <cstring>
#include <limits>

TEdit::TEdit(TComponent *Owner) : TControl(Owner, new QLineEdit) {
    static_cast<QLineEdit *>(Widget())->setMaxLength(std::numeric_limits<int>::max());
    SetTabStop(true);
}

const PropertyTable &TEdit::Properties() {
    static const PropertyTable table(&TControl::Properties(),
                                     {StringProperty("Text", &TEdit::SetText)});
    return table;
}

AnsiString TEdit::GetText() const {
    if (holding_)
        return held_;
    return FromScreen(static_cast<QLineEdit *>(Widget())->text());
}

void TEdit::SetText(AnsiString value) {
    const std::string_view text = value.View();
    AnsiString kept(std::string(text.substr(0, text.find('\0'))));
    if (!GetVisible()) {
        held_ = std::move(kept);
        holding_ = true;
        return;
    }
    static_cast<QLineEdit *>(Widget())->setText(ToScreen(kept));
}

void TEdit::SetVisible(bool value) {
    if (value && holding_) {
        static_cast<QLineEdit *>(Widget())->setText(ToScreen(held_));
        holding_ = false;
    }
    TControl::SetVisible(value);
}
