// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/pane/PaneDocument.h"
#include "platform/pane/PaneLineWidths.h"
#include "platform/qt/Guarded.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <array>
#include <string>
#include <string_view>

class QMenu;
class QMimeData;
class QTextLayout;
class QTextOption;

// A multi-line text pane on the screen: the view and controller of one
// PaneDocument, which holds the text, the caret and the history. It lays
// out and paints only the lines in view, so a text of millions of lines
// costs what its bytes cost, and typing costs what the lines on screen
// cost. Lines never wrap. It turns keys, the mouse, the clipboard, drags
// and input methods into the document's moves and edits, and tells screen
// readers what the document tells it.
//
// What the pane's own work throws on one of Qt's calls into it (an event,
// a menu's command, a screen reader's question, a change its document
// tells it of) stops at that call and goes to its report (Guarded.h). A
// text for Qt that would be large is asked of it only once there is room
// for it.
class PaneWidget : public QAbstractScrollArea, private PaneView {
  public:
    PaneWidget();
    ~PaneWidget() override;

    // Who reports what the pane's work fails with, from the event loop.
    void SetFailureReport(FailureReport report) { report_ = std::move(report); }
    // Runs the work of one of Qt's calls; what it throws goes to the report.
    template <class Work> void Guarded(Work &&work) const noexcept {
        ::Guarded(this, std::forward<Work>(work), &report_);
    }

    PaneDocument &Document() { return document_; }
    const PaneDocument &Document() const { return document_; }

    // The selected text as the clipboard gets it: LF line breaks.
    QString SelectedText() const;
    // Bytes as shown, LF line breaks; from `from`, `length` bytes.
    QString ShownText(size_t from, size_t length) const;

    bool IsReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);

    // The user's own text in place of the selection, as typing puts it;
    // what the pane has no room for is left out, with a beep.
    void InsertPlainText(const QString &text);
    // The same with what the clipboard, the selection or a drop carries: a
    // pane's copy as its bytes are, anything else as its text.
    void InsertCarried(const QMimeData *carried);
    // The selection as the clipboard, the selection and a drag carry it,
    // made into data only when asked; owned by the caller.
    QMimeData *CarriedSelection() const;
    void Undo();
    void Redo();
    void Cut();
    void Copy() const;
    void Paste();
    void DeleteSelection();
    void SelectAll();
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
    QVariant InputMethodAnswer(Qt::InputMethodQuery query) const;

    // PaneView
    void TextChanged(const PaneChange &change) override;
    void SelectionChanged() override;
    void ShowChange(const PaneChange &change);

    bool CanUndo() const { return document_.CanUndo(); }
    bool CanRedo() const { return document_.CanRedo(); }
    bool HasSelection() const { return document_.HasSelection(); }

    // Layout
    qreal LineHeight() const;
    int LinesInView() const;
    size_t FirstLineInView() const;
    QPointF LineOrigin(size_t line) const;
    bool IsLong(size_t line) const;
    // The part of a long line to draw: its bytes, where it starts and how
    // far right it may reach.
    struct Span {
        size_t from;
        size_t to;
        qreal fromX;
        qreal right;
    };
    void LayOut(QTextLayout &layout, size_t line, size_t from, size_t to) const;
    void LayOutSpan(QTextLayout &layout, size_t line, const Span &span) const;
    void LayOutWith(QTextLayout &layout, size_t line, size_t from, size_t to, const QFont &font,
                    const QTextOption &option) const;
    qreal TableX(size_t line, size_t offset) const;
    size_t TableOffsetAt(size_t line, qreal x) const;
    Span VisibleSpan(size_t line, qreal left, qreal right) const;
    qreal XOf(size_t offset) const;
    size_t OffsetInLineAt(size_t line, qreal x) const;
    qreal LineWidth(size_t line) const;
    void Paint(const QRect &area);
    // What a change brought of long lines is summed with it (PaneLineWidths).
    void SumAhead(const PaneChange &change);
    qreal PaintLine(QPainter &painter, size_t line, QPointF origin, const QRect &area);
    // The font's measures, taken when first needed: a pane that is never
    // drawn and given no long line never loads its font, and a character's
    // width is measured only when a long line holds it.
    void Measure() const;
    qreal AverageAdvance() const;
    void UpdateScrollBars();
    // Every read and move of the view across goes by `left_`; the bar follows.
    void UpdateHorizontalBar();
    int BarValue(qreal pixels) const;
    void ScrollAcrossTo(qreal left);
    void ScheduleUpdate();
    void FlushUpdate();

    // Caret
    size_t LineMove(size_t offset, long lines);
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
    QMenu *PopUpMenu(QPoint at);
    void PopUpMenuAtCaret();

    // Editing
    bool MoveKey(QKeyEvent *event);
    bool EditKey(QKeyEvent *event);
    bool IsOverridden(QKeyEvent *event) const;
    void Erase(size_t from, size_t to);
    void Typed(const std::string &bytes);
    // Megabytes of text would be read again faster than sent: changes
    // larger than this are not told to screen readers as text.
    static constexpr size_t kToldAtMost = 1 << 20;
    void TellScreenReaders(size_t at, const QString &removed, const QString &inserted);
    void TellAppended();

    PaneDocument document_;
    qreal wantedX_ = -1; // the column up and down keep, while they keep it
    bool keepingColumn_ = false;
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
    QString preedit_;
    // Where the characters of lines too long to lay out stand.
    PaneLineWidths widths_;
    mutable qreal averageAdvance_ = 1;
    mutable qreal lineHeight_ = 1;
    mutable bool measured_ = false;
    qreal widest_ = 0; // the widest line seen, for the horizontal bar
    // How far into the text the view stands across, in pixels, and how far
    // it may. A line may be wider than the bar's int counts: the bar then
    // counts units of `barUnit_` pixels, 1 for any text of ordinary lines.
    qreal left_ = 0;
    qreal mostLeft_ = 0;
    qreal barUnit_ = 1;
    bool settingBar_ = false; // the bar is moved to follow `left_`
    bool updatePending_ = false;
    size_t notifyFrom_ = SIZE_MAX; // appended text not yet told to screen readers
    FailureReport report_;
};
