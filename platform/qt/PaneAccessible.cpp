// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/PaneAccessible.h"

#include "platform/qt/PaneWidget.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <utility>

namespace {

// A line longer than this is read in pieces of this many characters from
// its start, and its words are looked for this far around an offset: a
// screen reader asking for the caret's line in a line of a hundred million
// characters gets the piece it is in, never the whole line.
constexpr int kLinePiece = 4096;

// What stands for the line that `offset` is in, its break included: the
// line, or of a long one the piece it is in or, for words, what is around it.
std::pair<int, int> AskedPart(int offset, bool forWords, int start, int textEnd, int end) {
    if (textEnd - start <= kLinePiece)
        return {start, end};
    if (forWords)
        return {std::max(start, offset - kLinePiece), std::min(end, offset + kLinePiece)};
    const int pieceStart =
        start + std::min(offset - start, textEnd - start - 1) / kLinePiece * kLinePiece;
    const int pieceEnd = std::min(textEnd, pieceStart + kLinePiece);
    return {pieceStart, pieceEnd == textEnd ? end : pieceEnd};
}

// A screen reader's question or edit is one of Qt's calls into the pane:
// what fails in it goes to the pane's report, and the answer is `failed`.
template <class T, class Work> T Answered(const PaneWidget *pane, T failed, Work &&work) {
    T answer = failed;
    pane->Guarded([&] { answer = work(); });
    return answer;
}

} // namespace

// Answers a screen reader's questions about a pane and carries out its edits, keeping no state of
// its own. Offsets come in as characters, go through ByteAt to the document's byte offsets, and
// results go back through CharacterAt. Reading uses the const document; a change first sets the
// document's selection and then, for an edit, lets the pane insert over it. The questions about
// the unit before or after an offset are both built on textAtOffset.
PaneAccessible::PaneAccessible(PaneWidget *pane)
    : QAccessibleWidget(pane, QAccessible::EditableText) {}

// The cast is unchecked and holds because the constructor takes nothing but a PaneWidget.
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
    return Answered(Pane(), QString(), [&] { return QAccessibleWidget::text(kind); });
}

// Each interface is a separate base at its own address, so the pointer must be cast to that base
// before it turns into void *; returning plain this would give the caller the wrong function
// table.
void *PaneAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

const PaneDocument &PaneAccessible::Text() const {
    return Pane()->Document();
}

int PaneAccessible::CharacterAt(size_t byte) const {
    return static_cast<int>(Text().CharacterAt(byte));
}

// Negative numbers count as 0, since the cast to size_t would turn them into huge ones.
size_t PaneAccessible::ByteAt(int character) const {
    return Text().OffsetOfCharacter(static_cast<size_t>(std::max(character, 0)));
}

// A pane has one selection at most, so any index but 0 answers with the empty range 0 to 0.
void PaneAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !Text().HasSelection())
        return;
    *startOffset = CharacterAt(Text().SelectionStart());
    *endOffset = CharacterAt(Text().SelectionEnd());
}

int PaneAccessible::selectionCount() const {
    return Text().HasSelection() ? 1 : 0;
}

// With room for a single selection, adding one replaces the one there.
void PaneAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

// Collapses the selection onto the caret, which stays where it is.
void PaneAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0)
        Pane()->Document().SetSelection(Text().Caret(), Text().Caret());
}

void PaneAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex == 0)
        Pane()->Document().SetSelection(ByteAt(startOffset), ByteAt(endOffset));
}

int PaneAccessible::cursorPosition() const {
    return CharacterAt(Text().Caret());
}

void PaneAccessible::setCursorPosition(int position) {
    Pane()->Document().SetSelection(ByteAt(position), ByteAt(position));
}

QString PaneAccessible::text(int startOffset, int endOffset) const {
    return Answered(Pane(), QString(), [&] {
        const size_t from = ByteAt(startOffset);
        const size_t to = std::max(from, ByteAt(endOffset));
        return Pane()->ShownText(from, to - from);
    });
}

int PaneAccessible::characterCount() const {
    return static_cast<int>(Text().CharacterCount());
}

// Lines, and what is asked within a line, come from the line index, so that
// no question reads the whole text, nor the whole of a long line.
QString PaneAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                     int *startOffset, int *endOffset) const {
    *startOffset = *endOffset = -1;
    return Answered(Pane(), QString(),
                    [&] { return TextAt(offset, boundaryType, startOffset, endOffset); });
}

QString PaneAccessible::TextAt(int offset, QAccessible::TextBoundaryType boundaryType,
                               int *startOffset, int *endOffset) const {
    const PaneDocument &document = Text();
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
    const size_t line = document.LineOf(ByteAt(offset));
    const auto [lineStart, lineEnd] = AskedPart(
        offset, boundaryType == QAccessible::WordBoundary, CharacterAt(document.LineStart(line)),
        CharacterAt(document.LineEnd(line)), CharacterAt(document.LineEndWithBreak(line)));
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
    // Covers both a unit at the start of the text and no unit at all, which is -1. Otherwise the
    // character just before the unit lies in the one wanted.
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
    // The end is exclusive, so it is already the first character of the next unit.
    if (end < 0 || end >= characterCount())
        return {};
    return textAtOffset(end, boundaryType, startOffset, endOffset);
}

QRect PaneAccessible::characterRect(int offset) const {
    return Answered(Pane(), QRect(), [&] {
        const QRectF rect = Pane()->CharacterRect(ByteAt(offset));
        const QPoint topLeft = Pane()->viewport()->mapToGlobal(rect.topLeft().toPoint());
        return QRect(topLeft, rect.size().toSize());
    });
}

int PaneAccessible::offsetAtPoint(const QPoint &point) const {
    return Answered(Pane(), -1, [&] {
        const QPoint local = Pane()->viewport()->mapFromGlobal(point);
        if (!Pane()->viewport()->rect().contains(local))
            return -1;
        return CharacterAt(Pane()->OffsetAt(local));
    });
}

void PaneAccessible::scrollToSubstring(int startIndex, int) {
    Pane()->Guarded([&] { Pane()->ShowOffset(ByteAt(startIndex)); });
}

// No attributes are given, and the single run covers the whole text, so a client has no further
// runs to ask for.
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
    Pane()->Guarded([&] {
        Pane()->Document().SetSelection(ByteAt(startOffset), ByteAt(endOffset));
        Pane()->InsertPlainText(text);
    });
}
