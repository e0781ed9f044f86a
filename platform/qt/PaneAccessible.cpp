// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/PaneAccessible.h"

#include "platform/qt/PaneWidget.h"

#include <QTextBoundaryFinder>
#include <algorithm>

PaneAccessible::PaneAccessible(PaneWidget *pane)
    : QAccessibleWidget(pane, QAccessible::EditableText) {}

PaneWidget *PaneAccessible::Pane() const {
    return static_cast<PaneWidget *>(widget());
}

QAccessible::State PaneAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !Pane()->IsReadOnly();
    state.readOnly = Pane()->IsReadOnly();
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

// The whole text is what the text interface is for; as a value it could be
// hundreds of megabytes.
QString PaneAccessible::text(QAccessible::Text kind) const {
    if (kind == QAccessible::Value)
        return {};
    return QAccessibleWidget::text(kind);
}

void *PaneAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

// A line's CR LF counts once: the characters before a byte are its offset
// less the line breaks before it.
int PaneAccessible::CharacterAt(size_t byte) const {
    return static_cast<int>(byte - Pane()->Buffer().LineOf(byte));
}

size_t PaneAccessible::ByteAt(int character) const {
    const PaneBuffer &buffer = Pane()->Buffer();
    const auto wanted = static_cast<size_t>(std::clamp(character, 0, characterCount()));
    // The last line whose first character is at or before the one wanted.
    size_t low = 0;
    size_t high = buffer.LineCount();
    while (high - low > 1) {
        const size_t middle = low + (high - low) / 2;
        if (buffer.LineStart(middle) - middle <= wanted)
            low = middle;
        else
            high = middle;
    }
    return wanted + low;
}

void PaneAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !Pane()->HasSelection())
        return;
    *startOffset = CharacterAt(Pane()->SelectionStart());
    *endOffset = CharacterAt(Pane()->SelectionEnd());
}

int PaneAccessible::selectionCount() const {
    return Pane()->HasSelection() ? 1 : 0;
}

void PaneAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void PaneAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0)
        Pane()->SetSelection(Pane()->Caret(), Pane()->Caret());
}

void PaneAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex == 0)
        Pane()->SetSelection(ByteAt(startOffset), ByteAt(endOffset));
}

int PaneAccessible::cursorPosition() const {
    return CharacterAt(Pane()->Caret());
}

void PaneAccessible::setCursorPosition(int position) {
    Pane()->SetSelection(ByteAt(position), ByteAt(position));
}

QString PaneAccessible::text(int startOffset, int endOffset) const {
    const size_t from = ByteAt(startOffset);
    const size_t to = std::max(from, ByteAt(endOffset));
    return Pane()->ScreenText(from, to - from);
}

int PaneAccessible::characterCount() const {
    const PaneBuffer &buffer = Pane()->Buffer();
    return static_cast<int>(buffer.Size() - buffer.LineBreaks());
}

// Lines, and what is asked within a line, come from the line index, so that
// no question reads the whole text.
QString PaneAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                     int *startOffset, int *endOffset) const {
    const PaneBuffer &buffer = Pane()->Buffer();
    const int count = characterCount();
    *startOffset = *endOffset = -1;
    if (offset < 0 || offset > count ||
        (offset == count && boundaryType != QAccessible::NoBoundary &&
         boundaryType != QAccessible::LineBoundary))
        return {};
    if (boundaryType == QAccessible::NoBoundary) {
        *startOffset = 0;
        *endOffset = count;
        return text(0, count);
    }
    const size_t line = buffer.LineOf(ByteAt(offset));
    const int lineStart = CharacterAt(buffer.LineStart(line));
    const int lineEnd =
        line + 1 < buffer.LineCount() ? CharacterAt(buffer.LineStart(line + 1)) : count;
    if (boundaryType == QAccessible::CharBoundary) {
        *startOffset = offset;
        *endOffset = offset + 1;
    } else if (boundaryType == QAccessible::WordBoundary) {
        const QString lineText = text(lineStart, lineEnd);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Word, lineText);
        finder.setPosition(offset - lineStart);
        if (!finder.isAtBoundary() || offset - lineStart == lineText.size())
            finder.toPreviousBoundary();
        const int start = std::max(0, static_cast<int>(finder.position()));
        const int end = static_cast<int>(finder.toNextBoundary());
        *startOffset = lineStart + start;
        *endOffset = lineStart + (end < 0 ? static_cast<int>(lineText.size()) : end);
    } else {
        *startOffset = lineStart;
        *endOffset = lineEnd;
    }
    return text(*startOffset, *endOffset);
}

QString PaneAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int *startOffset, int *endOffset) const {
    int start = 0;
    int end = 0;
    textAtOffset(offset, boundaryType, &start, &end);
    *startOffset = *endOffset = -1;
    if (start <= 0)
        return {};
    return textAtOffset(start - 1, boundaryType, startOffset, endOffset);
}

QString PaneAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                        int *startOffset, int *endOffset) const {
    int start = 0;
    int end = 0;
    textAtOffset(offset, boundaryType, &start, &end);
    *startOffset = *endOffset = -1;
    if (end < 0 || end >= characterCount())
        return {};
    return textAtOffset(end, boundaryType, startOffset, endOffset);
}

QRect PaneAccessible::characterRect(int offset) const {
    const QRectF rect = Pane()->CharacterRect(ByteAt(offset));
    const QPoint topLeft = Pane()->viewport()->mapToGlobal(rect.topLeft().toPoint());
    return {topLeft, rect.size().toSize()};
}

int PaneAccessible::offsetAtPoint(const QPoint &point) const {
    const QPoint local = Pane()->viewport()->mapFromGlobal(point);
    if (!Pane()->viewport()->rect().contains(local))
        return -1;
    return CharacterAt(Pane()->OffsetAt(local));
}

void PaneAccessible::scrollToSubstring(int startIndex, int) {
    Pane()->ShowOffset(ByteAt(startIndex));
}

QString PaneAccessible::attributes(int, int *startOffset, int *endOffset) const {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void PaneAccessible::deleteText(int startOffset, int endOffset) {
    replaceText(startOffset, endOffset, {});
}

void PaneAccessible::insertText(int offset, const QString &text) {
    replaceText(offset, offset, text);
}

void PaneAccessible::replaceText(int startOffset, int endOffset, const QString &text) {
    Pane()->SetSelection(ByteAt(startOffset), ByteAt(endOffset));
    Pane()->InsertPlainText(text);
}
