// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/controls/TEdit.h"

#include "platform/layouts/PropertyTable.h"
#include "platform/qt/ScreenText.h"

#include <QLineEdit>
#include <limits>

namespace {
// Moves a line of text between held_ and the widget, with holding_ telling which of them has the
// current text. While it is true, reads and writes stay in held_; showing the field passes the
// text on, through CompleteWidget the first time and SetVisible later.
QLineEdit *Field(QWidget *widget) {
    return static_cast<QLineEdit *>(widget);
}
} // namespace

// A line edit lays out its text as it is made; until the field is seen, a
// plain stand-in takes its place.
TEdit::TEdit(TComponent *Owner) : TControl(Owner, StandIn{}) {
    SetTabStop(true);
}

const PropertyTable &TEdit::Properties() {
    static const PropertyTable table(&TControl::Properties(),
                                     {StringProperty("Text", &TEdit::SetText)});
    return table;
}

void TEdit::CompleteWidget() {
    auto *field = new QLineEdit;
    // Qt's default limit of 32767 characters would cut longer text, so it is raised before the
    // text goes in.
    field->setMaxLength(std::numeric_limits<int>::max());
    field->setText(ToScreen(held_));
    ReplaceStandIn(field);
    // A field completed while hidden goes on answering from held_.
    holding_ = !GetVisible();
}

AnsiString TEdit::GetText() const {
    if (holding_)
        return held_;
    return FromScreen(Field(WidgetSoFar())->text());
}

void TEdit::SetText(AnsiString value) {
    const std::string_view text = value.View();
    AnsiString kept(std::string(text.substr(0, text.find('\0'))));
    // Hiding alone leaves the text in the widget; the next write starts holding again.
    if (holding_ || !GetVisible()) {
        held_ = std::move(kept);
        holding_ = true;
        return;
    }
    Field(ReadyWidget())->setText(ToScreen(kept));
}

void TEdit::SetVisible(bool value) {
    if (value && holding_ && !WidgetPending()) {
        Field(ReadyWidget())->setText(ToScreen(held_));
        holding_ = false;
    }
    TControl::SetVisible(value);
}
