// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/qt/PaneBuffer.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <array>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

class QMenu;
class QTextLayout;

// A multi-line text editor over one PaneBuffer. It lays out and paints only
// the lines in view, so a text of millions of lines costs what its bytes
// cost, and typing costs what the lines on screen cost. Lines never wrap.
//
// Offsets are byte offsets into the buffer; the caret and the selection's
// anchor never stand between a CR and its LF.
class PaneWidget : public QAbstractScrollArea {
  public:
    PaneWidget();
    ~PaneWidget() override;

    const PaneBuffer &Buffer() const { return buffer_; }
    std::string_view Text() { return buffer_.All(); }
    // The program's own changes: nothing to undo, caret at the start.
    void SetText(PaneBuffer text);
    // At the end; the caret stays where it was.
    void AppendText(std::string_view crlfText);

    size_t Caret() const { return caret_; }
    size_t Anchor() const { return anchor_; }
    void SetSelection(size_t anchor, size_t caret);
    bool HasSelection() const { return caret_ != anchor_; }
    size_t SelectionStart() const { return std::min(caret_, anchor_); }
    size_t SelectionEnd() const { return std::max(caret_, anchor_); }
    // As the clipboard gets it: LF line breaks.
    QString SelectedText() const;
    // Bytes as shown, LF line breaks; from `from`, `length` bytes.
    QString ScreenText(size_t from, size_t length) const;

    bool IsReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);

    // What typing does: replaces the selection with the text, any line
    // breaks made CR LF and cut at a NUL.
    void InsertPlainText(const QString &text);
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    void Undo();
    void Redo();
    void Cut();
    void Copy() const;
    void Paste();
    void DeleteSelection();
    void SelectAll();
    // Moves the selected text to the offset, as one step to undo; the moved
    // text stays selected. A place inside the selection changes nothing.
    void MoveSelectionTo(size_t offset);
    // Owned by the caller.
    QMenu *CreateStandardContextMenu();

    // Where the caret is drawn, in the viewport's coordinates.
    QRectF CaretRect() const;
    QRectF CharacterRect(size_t offset) const;
    // Where a menu opened from the keyboard stands: under the caret, in the
    // pane's coordinates.
    QPoint CaretMenuPoint() const;
    size_t OffsetAt(QPointF viewportPoint) const;
    // Scrolls so that the offset is in view.
    void ShowOffset(size_t offset);

  protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void changeEvent(QEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

  public:
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  private:
    struct Edit {
        size_t at;
        std::string removed;
        std::string inserted;
        size_t caretBefore;
        size_t anchorBefore;
        bool typed;
    };

    // Layout
    qreal LineHeight() const;
    int LinesInView() const;
    size_t FirstLineInView() const;
    QPointF LineOrigin(size_t line) const;
    bool IsLong(size_t line) const;
    QString LineText(size_t line) const;
    void LayOut(QTextLayout &layout, size_t line, size_t from, size_t to) const;
    qreal TableX(size_t line, size_t offset) const;
    size_t TableOffsetAt(size_t line, qreal x) const;
    std::tuple<size_t, size_t, qreal> VisibleSpan(size_t line, qreal left, qreal right) const;
    qreal XOf(size_t offset) const;
    size_t OffsetInLineAt(size_t line, qreal x) const;
    qreal LineWidth(size_t line) const;
    void PaintLine(QPainter &painter, size_t line, QPointF origin, const QRect &area);
    void MeasureGlyphs();
    void UpdateScrollBars();
    void ScheduleUpdate();
    void FlushUpdate();

    // Caret
    size_t NextOffset(size_t offset) const;
    size_t PreviousOffset(size_t offset) const;
    size_t NextWord(size_t offset) const;
    size_t PreviousWord(size_t offset) const;
    size_t LineMove(size_t offset, long lines);
    bool IsWordByte(size_t offset) const;
    size_t LineEndWithBreak(size_t line) const;
    void SelectLineAt(size_t offset);
    // Where a held left button has got to: by characters, words or lines,
    // as the selection was started.
    void ExtendSelectionTo(QPointF point);
    void DragSelection();
    void MoveCaret(size_t offset, bool select, bool keepColumn = false);
    void CaretMoved();
    void RestartBlink();

    // The right-click menu, at a place on the screen, or under the caret,
    // brought into view first.
    void PopUpMenu(QPoint at);
    void PopUpMenuAtCaret();

    // Editing
    bool MoveKey(QKeyEvent *event);
    bool EditKey(QKeyEvent *event);
    bool IsOverridden(QKeyEvent *event) const;
    void Replace(size_t from, size_t to, std::string bytes, bool typed);
    void Apply(size_t at, size_t removeLength, std::string_view insert);
    void ForgetHistory();
    static std::string ToPaneBytes(const QString &text);
    // Megabytes of text would be read again faster than sent: changes
    // larger than this are not told to screen readers as text.
    static constexpr size_t kToldAtMost = 1 << 20;
    void NotifyTextChange(size_t at, const std::string &removed, const std::string &inserted);

    PaneBuffer buffer_;
    size_t caret_ = 0;
    size_t anchor_ = 0;
    qreal wantedX_ = -1; // the column up and down keep, while they keep it
    bool readOnly_ = false;
    bool caretShown_ = false;
    bool selectingWords_ = false;
    bool selectingLines_ = false;
    size_t clickedLineStart_ = 0; // the line a triple click selected
    size_t clickedLineEnd_ = 0;
    ulong doubleClickTime_ = 0; // for telling a triple click
    QPointF doubleClickPoint_;
    // A press on the selection may start dragging it rather than a new one.
    bool mayDragSelection_ = false;
    QPointF pressPoint_;
    bool movedHere_ = false; // the dragged text was dropped on this pane
    // While a selection is dragged past the pane's edge, the view keeps
    // scrolling towards the mouse.
    QBasicTimer autoScroll_;
    QPointF selectionPoint_;
    QBasicTimer blink_;
    std::vector<Edit> undo_;
    std::vector<Edit> redo_;
    bool mayJoinTyping_ = false;
    QString preedit_;
    // Widths of the 256 bytes' characters, for lines too long to lay out.
    std::array<qreal, 256> advance_{};
    qreal averageAdvance_ = 1;
    qreal lineHeight_ = 1;
    qreal widest_ = 0; // the widest line seen, for the horizontal bar
    bool updatePending_ = false;
    size_t notifyFrom_ = SIZE_MAX; // appended text not yet told to screen readers
};
