// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/controls/TLabel.h"

#include "platform/layouts/PropertyTable.h"
#include "platform/qt/ScreenText.h"

#include <QLabel>

// Fitting the label to its text measures it with the font, which waits
// until the label is seen or its widget is asked for.
TLabel::TLabel(TComponent *Owner) : TControl(Owner, new QLabel) {
    // Without this QLabel guesses the format, and a caption such as <b>x</b> would lose its tags
    // and show as bold text.
    static_cast<QLabel *>(WidgetAsItStands())->setTextFormat(Qt::PlainText);
    PutOffWidget();
}

// Does the fit that AdjustSize passed over while the widget was still pending.
void TLabel::CompleteWidget() {
    AdjustSize();
}

const PropertyTable &TLabel::Properties() {
    static const PropertyTable table(&TControl::Properties(),
                                     {StringProperty("Caption", &TLabel::SetCaption)});
    return table;
}

AnsiString TLabel::GetCaption() const {
    return FromScreen(static_cast<QLabel *>(WidgetAsItStands())->text());
}

void TLabel::SetCaption(AnsiString value) {
    static_cast<QLabel *>(WidgetAsItStands())->setText(ToScreen(value));
    AdjustSize();
}

// The width and height given last only until the fit: a label whose text measures 80 by 16, given
// 300 by 50, ends at 80 by 16.
void TLabel::SetBounds(int left, int top, int width, int height) {
    TControl::SetBounds(left, top, width, height);
    AdjustSize();
}

void TLabel::ParentFontChanged() {
    TControl::ParentFontChanged();
    AdjustSize();
}

// The pending test has to come before ReadyWidget, which asks for the widget and so would end the
// wait. The position is kept, and a label already of the right size is left alone.
void TLabel::AdjustSize() {
    if (WidgetPending())
        return;
    QWidget *label = ReadyWidget();
    const QSize text = label->sizeHint();
    if (label->size() != text)
        label->setGeometry(label->x(), label->y(), text.width(), text.height());
}
