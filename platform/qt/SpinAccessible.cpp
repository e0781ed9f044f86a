// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/SpinAccessible.h"

#include "platform/qt/Guarded.h"
#include "platform/qt/SpinWidget.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

// Gives assistive tools a view of the spin field through three interfaces: its number, its text
// and edits to that text. No copy of the text or number is kept here; the methods ask the widget
// each time, so answers follow what it shows at that moment. Offsets from outside pass through a
// clamp or a bounds check before they reach the text. Writes go through the widget's own setters,
// whose textChanged signal then reports the new value back to screen readers.
SpinAccessible::SpinAccessible(SpinWidget *field)
    : QAccessibleWidget(field, QAccessible::SpinBox) {}

SpinWidget *SpinAccessible::Field() const {
    // The cast holds because the constructor accepts only a SpinWidget.
    return static_cast<SpinWidget *>(widget());
}

int SpinAccessible::Within(int offset) const {
    // The length itself is allowed, as the cursor may stand after the last character.
    return std::clamp(offset, 0, characterCount());
}

QAccessible::State SpinAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !Field()->isReadOnly();
    state.readOnly = Field()->isReadOnly();
    state.selectableText = true;
    return state;
}

QString SpinAccessible::text(QAccessible::Text kind) const {
    if (kind == QAccessible::Value)
        return Field()->text();
    return QAccessibleWidget::text(kind);
}

void *SpinAccessible::interface_cast(QAccessible::InterfaceType type) {
    // Each base is a separate subobject at its own address, so the cast to the exact interface
    // must come before the pointer turns into void.
    switch (type) {
    case QAccessible::ValueInterface:
        return static_cast<QAccessibleValueInterface *>(this);
    case QAccessible::TextInterface:
        return static_cast<QAccessibleTextInterface *>(this);
    case QAccessible::EditableTextInterface:
        return static_cast<QAccessibleEditableTextInterface *>(this);
    default:
        return QAccessibleWidget::interface_cast(type);
    }
}

QVariant SpinAccessible::currentValue() const {
    // ValueShown leaves unreadable text alone and answers the minimum, whereas ReadValue would
    // rewrite the field during a mere query.
    return Field()->ValueShown();
}

// A screen reader's value is a step of the user's: kept within the range,
// written as decimal text, and refused while the field is disabled.
void SpinAccessible::setCurrentValue(const QVariant &value) {
    SpinWidget *field = Field();
    if (!field->isEnabled() || field->isReadOnly() || !value.canConvert<double>())
        return;
    const double wanted = std::round(value.toDouble());
    // NaN passes through a clamp unchanged and has no int value, so it must go first; an infinity
    // simply ends at a limit.
    if (std::isnan(wanted))
        return;
    const double kept = std::clamp(wanted, static_cast<double>(field->Minimum()),
                                   static_cast<double>(field->Maximum()));
    Guarded(field, [&] { field->WriteValue(static_cast<int>(kept)); });
}

QVariant SpinAccessible::maximumValue() const {
    return Field()->Maximum();
}

QVariant SpinAccessible::minimumValue() const {
    return Field()->Minimum();
}

QVariant SpinAccessible::minimumStepSize() const {
    return 1;
}

void SpinAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !Field()->hasSelectedText())
        return;
    *startOffset = Field()->selectionStart();
    *endOffset = Field()->selectionEnd();
}

int SpinAccessible::selectionCount() const {
    return Field()->hasSelectedText() ? 1 : 0;
}

void SpinAccessible::addSelection(int startOffset, int endOffset) {
    // A line edit holds one selection, so adding one replaces the old.
    setSelection(0, startOffset, endOffset);
}

void SpinAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0)
        Field()->deselect();
}

void SpinAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0)
        return;
    const int start = Within(startOffset);
    // The length may be negative: offsets 5 and 2 give start 5 and length -3, which selects
    // characters 2 to 4. Equal offsets clear the selection and just move the cursor.
    Field()->setSelection(start, Within(endOffset) - start);
}

int SpinAccessible::cursorPosition() const {
    return Field()->cursorPosition();
}

void SpinAccessible::setCursorPosition(int position) {
    Field()->setCursorPosition(Within(position));
}

QString SpinAccessible::text(int startOffset, int endOffset) const {
    const int start = Within(startOffset);
    // Reversed offsets give an empty text; a length of -1 would make mid return everything to the
    // end.
    return Field()->text().mid(start, std::max(0, Within(endOffset) - start));
}

int SpinAccessible::characterCount() const {
    return static_cast<int>(Field()->text().size());
}

// Measured from where the field draws its cursor, which already holds the
// frame, the margins and how far a long text is scrolled.
QRect SpinAccessible::characterRect(int offset) const {
    SpinWidget *field = Field();
    const QString shown = field->text();
    if (offset < 0 || offset >= shown.size())
        return {};
    const QFontMetrics metrics(field->font());
    const QRect cursor = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // Where character 0 starts: with the cursor at 40 and 24 pixels of text before it, 16. It can
    // be negative when the text is scrolled.
    const int origin =
        cursor.center().x() - metrics.horizontalAdvance(shown.left(field->cursorPosition()));
    const QRect local(origin + metrics.horizontalAdvance(shown.left(offset)), cursor.top(),
                      metrics.horizontalAdvance(shown.at(offset)), cursor.height());
    return QRect(field->mapToGlobal(local.topLeft()), local.size());
}

int SpinAccessible::offsetAtPoint(const QPoint &point) const {
    const QPoint local = Field()->mapFromGlobal(point);
    return Field()->rect().contains(local) ? Field()->cursorPositionAt(local) : -1;
}

// One line that scrolls by itself with its cursor.
void SpinAccessible::scrollToSubstring(int startIndex, int) {
    setCursorPosition(startIndex);
}

QString SpinAccessible::attributes(int, int *startOffset, int *endOffset) const {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void SpinAccessible::deleteText(int startOffset, int endOffset) {
    replaceText(startOffset, endOffset, {});
}

void SpinAccessible::insertText(int offset, const QString &text) {
    replaceText(offset, offset, text);
}

void SpinAccessible::replaceText(int startOffset, int endOffset, const QString &text) {
    SpinWidget *field = Field();
    // QLineEdit's insert works from code even on a disabled or read-only field, so the refusal has
    // to be made here.
    if (!field->isEnabled() || field->isReadOnly())
        return;
    Guarded(field, [&] {
        // Selecting comes first because insert replaces the selection: in "120", offsets 1 and 2
        // with "5" give "150". An empty text only deletes, and equal offsets only insert.
        setSelection(0, startOffset, endOffset);
        field->insert(text);
    });
}
