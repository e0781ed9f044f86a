// SPDX-License-Identifier: GPL-3.0-or-later

// The pane's keys, edits, history, clipboard and menu.
#include "platform/qt/PaneWidget.h"

#include "platform/qt/PaneClipboard.h"
#include "platform/qt/ScreenText.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <algorithm>
#include <cstdint>
#include <functional>

namespace {

// Turns keys, menu choices and clipboard text into caret moves and edits of the pane's document. A
// key is first claimed from the window's shortcuts in event(), then keyPressEvent offers it in
// turn to the menu, the moves, the edits and plain typing, and passes on what none of them takes.
// Menu actions and keys end in the same methods, which hand the change to the document after a
// read-only check made there or by the caller. TellScreenReaders reports a change in characters,
// whatever its source.
enum class Target {
    NextChar,
    PreviousChar,
    NextWord,
    PreviousWord,
    NextLine,
    PreviousLine,
    LineStart,
    LineEnd,
    Start,
    End,
    NextPage,
    PreviousPage
};

// One row of the table below; select means that the move extends the selection. PaneWidget has a
// method of the same name, so its methods write ::MoveKey for this type.
struct MoveKey {
    QKeySequence::StandardKey key;
    Target target;
    bool select;
};

// The first matching row wins. The line and block variants share targets, so either pair of keys
// goes to the ends of the caret's line.
constexpr MoveKey kMoveKeys[] = {
    {QKeySequence::MoveToNextChar, Target::NextChar, false},
    {QKeySequence::SelectNextChar, Target::NextChar, true},
    {QKeySequence::MoveToPreviousChar, Target::PreviousChar, false},
    {QKeySequence::SelectPreviousChar, Target::PreviousChar, true},
    {QKeySequence::MoveToNextWord, Target::NextWord, false},
    {QKeySequence::SelectNextWord, Target::NextWord, true},
    {QKeySequence::MoveToPreviousWord, Target::PreviousWord, false},
    {QKeySequence::SelectPreviousWord, Target::PreviousWord, true},
    {QKeySequence::MoveToNextLine, Target::NextLine, false},
    {QKeySequence::SelectNextLine, Target::NextLine, true},
    {QKeySequence::MoveToPreviousLine, Target::PreviousLine, false},
    {QKeySequence::SelectPreviousLine, Target::PreviousLine, true},
    {QKeySequence::MoveToStartOfLine, Target::LineStart, false},
    {QKeySequence::SelectStartOfLine, Target::LineStart, true},
    {QKeySequence::MoveToStartOfBlock, Target::LineStart, false},
    {QKeySequence::SelectStartOfBlock, Target::LineStart, true},
    {QKeySequence::MoveToEndOfLine, Target::LineEnd, false},
    {QKeySequence::SelectEndOfLine, Target::LineEnd, true},
    {QKeySequence::MoveToEndOfBlock, Target::LineEnd, false},
    {QKeySequence::SelectEndOfBlock, Target::LineEnd, true},
    {QKeySequence::MoveToStartOfDocument, Target::Start, false},
    {QKeySequence::SelectStartOfDocument, Target::Start, true},
    {QKeySequence::MoveToEndOfDocument, Target::End, false},
    {QKeySequence::SelectEndOfDocument, Target::End, true},
    {QKeySequence::MoveToNextPage, Target::NextPage, false},
    {QKeySequence::SelectNextPage, Target::NextPage, true},
    {QKeySequence::MoveToPreviousPage, Target::PreviousPage, false},
    {QKeySequence::SelectPreviousPage, Target::PreviousPage, true},
};

// The standard keys that EditKey answers, listed again for IsOverridden. A key added there must be
// added here too, or a window shortcut on the same key takes it first. Backspace and Ctrl+Y have
// their own tests.
constexpr QKeySequence::StandardKey kEditKeys[] = {
    QKeySequence::SelectAll,
    QKeySequence::Copy,
    QKeySequence::Cut,
    QKeySequence::Paste,
    QKeySequence::Undo,
    QKeySequence::Redo,
    QKeySequence::Delete,
    QKeySequence::DeleteEndOfWord,
    QKeySequence::DeleteStartOfWord,
    QKeySequence::InsertParagraphSeparator,
    QKeySequence::InsertLineSeparator,
};

// Ctrl+Y redoes as well, as on the classic desktop.
bool IsRedoAlso(const QKeyEvent *event) {
    return event->key() == Qt::Key_Y && event->modifiers() == Qt::ControlModifier;
}

bool IsBackspace(const QKeyEvent *event) {
    // Shift and the keypad flag make no difference; with Ctrl or Alt held, the key is left to the
    // standard delete bindings.
    return event->key() == Qt::Key_Backspace &&
           !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
}

// Text that typing puts in: printable, and not a shortcut's letter.
bool IsTyping(const QKeyEvent *event) {
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Ctrl together with Alt passes, because AltGr arrives that way on some platforms and types
    // real characters.
    if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier))
        return false;
    // Control characters such as Tab or Escape are refused. Format characters, such as the soft
    // hyphen, do not count as printable in Qt but are text all the same.
    return text.at(0).isPrint() || text.at(0).category() == QChar::Other_Format;
}

// Shift+F10 opens the menu, as the desktop's key for it; the Menu key
// reaches the pane as a menu event of its own on most platforms, and as a
// key where the platform sends none.
bool IsMenuKey(const QKeyEvent *event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier) ||
           (event->key() == Qt::Key_Menu && modifiers == Qt::NoModifier);
}

} // namespace

// Moves

// The offset `lines` lines away, nearest the column that up and down keep.
size_t PaneWidget::LineMove(size_t offset, long lines) {
    // A negative value means that no column is being kept. It is measured at the first move of a
    // run and then reused, so that passing through a short line does not pull the caret to the
    // left for good.
    if (wantedX_ < 0)
        wantedX_ = XOf(offset);
    return document_.MoveByLines(offset, lines,
                                 [this](size_t line) { return OffsetInLineAt(line, wantedX_); });
}

// Returns false without touching anything when the key is no move, so that keyPressEvent can try
// it as an edit.
bool PaneWidget::MoveKey(QKeyEvent *event) {
    const auto *found =
        std::find_if(std::begin(kMoveKeys), std::end(kMoveKeys),
                     [event](const ::MoveKey &row) { return event->matches(row.key); });
    if (found == std::end(kMoveKeys))
        return false;
    const PaneDocument &text = document_;
    const size_t caret = text.Caret();
    const size_t line = text.LineOf(caret);
    const long page = LinesInView();
    bool keepColumn = false;
    size_t to = caret;
    switch (found->target) {
    case Target::NextChar:
        // Without Shift, a selection collapses to its edge instead of the caret moving one
        // further: with 3 to 8 selected, Right goes to 8 and Left to 3, whichever end the caret is
        // at.
        to = HasSelection() && !found->select ? text.SelectionEnd() : text.NextOffset(caret);
        break;
    case Target::PreviousChar:
        to = HasSelection() && !found->select ? text.SelectionStart() : text.PreviousOffset(caret);
        break;
    case Target::NextWord:
        to = text.NextWord(caret);
        break;
    case Target::PreviousWord:
        to = text.PreviousWord(caret);
        break;
    case Target::NextLine:
    case Target::PreviousLine:
        // The column is kept for vertical moves alone; MoveCaret is told so below.
        to = LineMove(caret, found->target == Target::NextLine ? 1 : -1);
        keepColumn = true;
        break;
    case Target::LineStart:
        to = text.LineStart(line);
        break;
    case Target::LineEnd:
        to = text.LineEnd(line);
        break;
    case Target::Start:
        to = 0;
        break;
    case Target::End:
        to = text.Size();
        break;
    case Target::NextPage:
    case Target::PreviousPage: {
        const long lines = found->target == Target::NextPage ? page : -page;
        to = LineMove(caret, lines);
        // The view scrolls by as many lines as the caret moves, so the caret keeps its height in
        // the view. At either end of the text the scroll bar limits the value itself.
        verticalScrollBar()->setValue(verticalScrollBar()->value() + static_cast<int>(lines));
        keepColumn = true;
        break;
    }
    }
    MoveCaret(to, found->select, keepColumn);
    return true;
}

// The order matters: selecting everything and copying work in a read-only pane, and the test after
// them turns away the rest. The deleting keys pass the range they would take, which Erase drops in
// favour of a selection. Enter types CR LF, the one form of line break the text may hold.
bool PaneWidget::EditKey(QKeyEvent *event) {
    const size_t caret = document_.Caret();
    if (event->matches(QKeySequence::SelectAll))
        SelectAll();
    else if (event->matches(QKeySequence::Copy))
        Copy();
    else if (readOnly_)
        return false;
    else if (event->matches(QKeySequence::Cut))
        Cut();
    else if (event->matches(QKeySequence::Paste))
        Paste();
    else if (event->matches(QKeySequence::Undo))
        Undo();
    else if (event->matches(QKeySequence::Redo) || IsRedoAlso(event))
        Redo();
    else if (event->matches(QKeySequence::Delete))
        Erase(caret, document_.NextOffset(caret));
    else if (IsBackspace(event))
        Erase(document_.PreviousOffset(caret), caret);
    else if (event->matches(QKeySequence::DeleteEndOfWord))
        Erase(caret, document_.NextWord(caret));
    else if (event->matches(QKeySequence::DeleteStartOfWord))
        Erase(document_.PreviousWord(caret), caret);
    else if (event->matches(QKeySequence::InsertParagraphSeparator) ||
             event->matches(QKeySequence::InsertLineSeparator))
        Typed("\r\n");
    else
        return false;
    return true;
}

void PaneWidget::keyPressEvent(QKeyEvent *event) {
    Guarded([&] {
        if (IsMenuKey(event)) {
            PopUpMenuAtCaret();
            event->accept();
            return;
        }
        if (MoveKey(event) || EditKey(event)) {
            event->accept();
            return;
        }
        if (!readOnly_ && IsTyping(event)) {
            Typed(TypedBytes(event->text()));
            event->accept();
            return;
        }
        event->ignore();
    });
}

// The window's shortcuts do not take the keys the pane itself uses.
bool PaneWidget::IsOverridden(QKeyEvent *event) const {
    // Asks the same questions as the key handling but changes nothing, as it runs before the key
    // press itself.
    if (IsTyping(event) || IsBackspace(event) || IsRedoAlso(event))
        return true;
    return std::any_of(std::begin(kMoveKeys), std::end(kMoveKeys),
                       [event](const ::MoveKey &row) { return event->matches(row.key); }) ||
           std::any_of(std::begin(kEditKeys), std::end(kEditKeys),
                       [event](QKeySequence::StandardKey key) { return event->matches(key); });
}

bool PaneWidget::event(QEvent *event) {
    bool overridden = false;
    Guarded([&] {
        overridden = event->type() == QEvent::ShortcutOverride &&
                     IsOverridden(static_cast<QKeyEvent *>(event));
    });
    if (overridden) {
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

// Edits

// Written straight into the document in one pass: a pasted text of
// hundreds of megabytes is converted once and copied once. A unit becomes
// at most two bytes, as a LF becomes CR LF, and most often one.
void PaneWidget::InsertPlainText(const QString &text) {
    if (readOnly_)
        return;
    const std::u16string_view units(reinterpret_cast<const char16_t *>(text.utf16()),
                                    static_cast<size_t>(text.size()));
    const auto write = [units](char *room, size_t bytes, size_t lineBreaks) {
        PaneInputWriter out(room, bytes, lineBreaks);
        WriteTyped(units, out);
        return PaneDocument::Written{out.Written(), !out.Full()};
    };
    if (document_.ReplaceWritten(document_.SelectionStart(), document_.SelectionEnd(),
                                 2 * units.size(), write, units.size()) != PaneDocument::Fit::Whole)
        QApplication::beep();
}

void PaneWidget::InsertCarried(const QMimeData *carried) {
    if (readOnly_ || !carried)
        return;
    if (const auto *own = dynamic_cast<const PaneMimeData *>(carried)) {
        if (document_.ReplaceWithSnapshot(document_.SelectionStart(), document_.SelectionEnd(),
                                          own->Text()) != PaneDocument::Fit::Whole)
            QApplication::beep();
    } else if (carried->hasText()) {
        InsertPlainText(carried->text());
    }
}

QMimeData *PaneWidget::CarriedSelection() const {
    const size_t from = document_.SelectionStart();
    return new PaneMimeData(document_.Snapshot(from, document_.SelectionEnd() - from), this);
}

// Makes no read-only check: EditKey and keyPressEvent have done so before they call it. Unlike
// InsertPlainText it passes true to the document, which marks the bytes as typed.
void PaneWidget::Typed(const std::string &bytes) {
    if (document_.ReplaceSelection(bytes, true) != PaneDocument::Fit::Whole)
        QApplication::beep();
}

// A key that deletes takes the selection, if there is one, instead.
void PaneWidget::Erase(size_t from, size_t to) {
    if (HasSelection())
        DeleteSelection();
    else if (!readOnly_)
        document_.Replace(from, to, {});
}

void PaneWidget::DeleteSelection() {
    if (!readOnly_)
        document_.ReplaceSelection({});
}

// The check is needed here as well as in EditKey, because the menu action calls this directly.
void PaneWidget::Undo() {
    if (!readOnly_)
        document_.Undo();
}

void PaneWidget::Redo() {
    if (!readOnly_)
        document_.Redo();
}

void PaneWidget::SelectAll() {
    document_.SelectAll();
}

void PaneWidget::Copy() const {
    if (HasSelection())
        QApplication::clipboard()->setMimeData(CarriedSelection());
}

void PaneWidget::Cut() {
    if (readOnly_ || !HasSelection())
        return;
    // The copy must come first, as the deletion leaves no selection to copy from.
    Copy();
    DeleteSelection();
}

void PaneWidget::Paste() {
    if (readOnly_)
        return;
    InsertCarried(QApplication::clipboard()->mimeData());
}

// Each item's text is its name alone, for screen readers; its key is the
// item's shortcut, which the menu shows beside the text where the desktop
// shows keys in context menus and which screen readers announce as the
// item's key.
QMenu *PaneWidget::CreateStandardContextMenu() {
    auto *menu = new QMenu(this);
    // Named after its pane, so that a screen reader says whose menu opened.
    menu->setAccessibleName(accessibleName());
    const auto add = [menu, this](const char *source, QKeySequence::StandardKey key, bool enabled,
                                  auto slot) {
        QAction *action =
            menu->addAction(QCoreApplication::translate("QWidgetTextControl", source));
        if (key != QKeySequence::UnknownKey) {
            // Shown and announced; the pane itself answers the key.
            action->setShortcut(key);
            action->setShortcutContext(Qt::WidgetShortcut);
        }
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this,
                [this, slot] { Guarded([&] { std::invoke(slot, this); }); });
    };
    const QMimeData *clipboard = QApplication::clipboard()->mimeData();
    const bool canPaste = clipboard && clipboard->hasText();
    if (!readOnly_) {
        add("&Undo", QKeySequence::Undo, CanUndo(), &PaneWidget::Undo);
        add("&Redo", QKeySequence::Redo, CanRedo(), &PaneWidget::Redo);
        menu->addSeparator();
        add("Cu&t", QKeySequence::Cut, HasSelection(), &PaneWidget::Cut);
    }
    add("&Copy", QKeySequence::Copy, HasSelection(), &PaneWidget::Copy);
    if (!readOnly_) {
        add("&Paste", QKeySequence::Paste, canPaste, &PaneWidget::Paste);
        add("Delete", QKeySequence::UnknownKey, HasSelection(), &PaneWidget::DeleteSelection);
    }
    menu->addSeparator();
    add("Select All", QKeySequence::SelectAll, !document_.Empty(), &PaneWidget::SelectAll);
    return menu;
}

// Opened from the keyboard, the menu stands under the caret; opened with
// the mouse, at the pointer.
void PaneWidget::contextMenuEvent(QContextMenuEvent *event) {
    Guarded([&] {
        if (event->reason() == QContextMenuEvent::Mouse)
            PopUpMenu(event->globalPos());
        else
            PopUpMenuAtCaret();
    });
}

// Opened from the keyboard, the menu starts on its first item, as the
// desktop's menus do, and a screen reader announces that item after the
// menu, which it hears of as the menu becomes the active window.
void PaneWidget::PopUpMenuAtCaret() {
    ShowOffset(document_.Caret());
    QMenu *menu = PopUpMenu(mapToGlobal(CaretMenuPoint()));
    if (!menu->actions().isEmpty())
        menu->setActiveAction(menu->actions().first());
}

// The menu takes the keyboard as it opens, and a screen reader is told so,
// which Qt does not do: the pane loses the focus to the menu.
QMenu *PaneWidget::PopUpMenu(QPoint at) {
    QMenu *menu = CreateStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
    QAccessibleEvent focus(menu, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
    return menu;
}

// The foot of the caret, in the pane's coordinates, kept inside the text
// area when the caret is scrolled out of it.
QPoint PaneWidget::CaretMenuPoint() const {
    const QRect area = viewport()->rect();
    const QPointF foot = CaretRect().bottomLeft();
    // In a viewport 300 wide, a caret foot at x 350 is brought back to 299, the last column
    // inside.
    const QPoint inside(std::clamp(static_cast<int>(foot.x()), area.left(), area.right()),
                        std::clamp(static_cast<int>(foot.y()), area.top(), area.bottom()));
    // The caret is measured in the viewport, so the viewport's place in the pane is added; the
    // caller maps from the pane to the screen.
    return inside + viewport()->pos();
}

// Screen readers count characters, and a line break is one to them.
void PaneWidget::TellScreenReaders(size_t at, const QString &removed, const QString &inserted) {
    // Counted in the document as it now stands. The text before the change is the same before and
    // after it, so the position holds for the removed and the inserted text alike.
    const int position = static_cast<int>(document_.CharacterAt(at));
    // A replacement goes out as one update, not as a removal and an insertion. When both texts are
    // empty, nothing is sent.
    if (!removed.isEmpty() && !inserted.isEmpty()) {
        QAccessibleTextUpdateEvent update(this, position, removed, inserted);
        QAccessible::updateAccessibility(&update);
    } else if (!removed.isEmpty()) {
        QAccessibleTextRemoveEvent remove(this, position, removed);
        QAccessible::updateAccessibility(&remove);
    } else if (!inserted.isEmpty()) {
        QAccessibleTextInsertEvent insert(this, position, inserted);
        QAccessible::updateAccessibility(&insert);
    }
}
