/*
 * Wraps a QLineEdit that holds the text itself; the accessors convert on the way in and out and
 * keep no copy.
 */
#include "TEdit.h"

#include "PropertyTable.h"
#include "qt/ScreenText.h"

#include <QLineEdit>
#include <cstring>
#include <limits>

TEdit::TEdit(TComponent *Owner) : TControl(Owner, new QLineEdit) {
    // A QLineEdit otherwise stops at 32767 characters and would cut longer text.
    static_cast<QLineEdit *>(Widget())->setMaxLength(std::numeric_limits<int>::max());
    SetTabStop(true);
}

const PropertyTable &TEdit::Properties() {
    static const PropertyTable table(&TControl::Properties(),
                                     {StringProperty("Text", &TEdit::SetText)});
    return table;
}

AnsiString TEdit::GetText() const { return FromScreen(static_cast<QLineEdit *>(Widget())->text()); }

void TEdit::SetText(AnsiString value) {
    static_cast<QLineEdit *>(Widget())->setText(ToScreen(std::string_view(value.c_str())));
}
