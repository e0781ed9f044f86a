/*
 * Shows one piece of text in a Qt label and passes the caption both ways through the screen-text
 * conversion.
 */
#include "TLabel.h"

#include "PropertyTable.h"
#include "qt/ScreenText.h"

#include <QLabel>

TLabel::TLabel(TComponent *Owner) : TControl(Owner, new QLabel) {
    // Left to its default, QLabel guesses the format and would render a caption that looks like
    // markup.
    static_cast<QLabel *>(Widget())->setTextFormat(Qt::PlainText);
}

const PropertyTable &TLabel::Properties() {
    static const PropertyTable table(&TControl::Properties(),
                                     {StringProperty("Caption", &TLabel::SetCaption)});
    return table;
}

AnsiString TLabel::GetCaption() const {
    return FromScreen(static_cast<QLabel *>(Widget())->text());
}

void TLabel::SetCaption(AnsiString value) {
    static_cast<QLabel *>(Widget())->setText(ToScreen(value));
}
