// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAccessibleWidget>

// Translates between the character offsets of Qt's accessibility calls and the byte offsets the
// pane's document works in. Selection changes go straight to the document, while edits first
// select their range and then insert over it through the pane. Work that builds text or measures
// the screen runs under the pane's guard, so a failure there yields an empty or -1 answer.
class PaneDocument;
class PaneWidget;

// A pane as screen readers read and edit it: its document's text, caret
// and selection in characters, where a line break is one character; what
// they write goes in as the user's own text.
class PaneAccessible : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
  public:
    explicit PaneAccessible(PaneWidget *pane);

    QAccessible::State state() const override;
    QString text(QAccessible::Text kind) const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    // Collapses the selection onto the caret, which stays where it is.
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    // Finds the unit around the offset, then asks again one character before its start; a start of
    // 0 or -1 gives no text.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int *startOffset, int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int *startOffset, int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

  private:
    // Called under textAtOffset's guard. In a line of 10000 characters starting at 0, a line
    // question at offset 5000 gets 4096 to 8192.
    QString TextAt(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                   int *endOffset) const;
    PaneWidget *Pane() const;
    const PaneDocument &Text() const;
    int CharacterAt(size_t byte) const;
    // A negative character offset counts as 0.
    size_t ByteAt(int character) const;
};
