// SPDX-License-Identifier: GPL-3.0-or-later

// The pane's keys, edits, history, clipboard and menu.
#include "platform/qt/PaneWidget.h"

#include "platform/qt/ScreenText.h"
#include "platform/text/Cp1250.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <algorithm>
#include <cstdint>

namespace {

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

struct MoveKey {
    QKeySequence::StandardKey key;
    Target target;
    bool select;
};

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
    return event->key() == Qt::Key_Backspace &&
           !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
}

// Text that typing puts in: printable, and not a shortcut's letter.
bool IsTyping(const QKeyEvent *event) {
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier))
        return false;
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

std::string PaneWidget::ToPaneBytes(const QString &text) {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text.at(i).unicode();
        if (ch == 0)
            break;
        if (ch == '\r' || ch == '\n' || ch == 0x2028 || ch == 0x2029) {
            if (ch == '\r' && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            bytes += "\r\n";
        } else if (QChar::isHighSurrogate(ch) && i + 1 < text.size() &&
                   text.at(i + 1).isLowSurrogate()) {
            ++i;
            bytes += '?';
        } else {
            bytes += cp1250::FromUnicode(ch);
        }
    }
    return bytes;
}

// Moves

size_t PaneWidget::NextOffset(size_t offset) const {
    if (offset >= buffer_.Size())
        return offset;
    return buffer_.At(offset) == '\r' ? offset + 2 : offset + 1;
}

size_t PaneWidget::PreviousOffset(size_t offset) const {
    if (offset == 0)
        return 0;
    return buffer_.At(offset - 1) == '\n' ? offset - 2 : offset - 1;
}

// To the next word's start; a line's end and start are stops of their own.
size_t PaneWidget::NextWord(size_t offset) const {
    const size_t end = buffer_.LineEnd(buffer_.LineOf(offset));
    if (offset == end)
        return NextOffset(offset);
    while (offset < end && IsWordByte(offset))
        ++offset;
    while (offset < end && !IsWordByte(offset))
        ++offset;
    return offset;
}

size_t PaneWidget::PreviousWord(size_t offset) const {
    const size_t start = buffer_.LineStart(buffer_.LineOf(offset));
    if (offset == start)
        return PreviousOffset(offset);
    while (offset > start && !IsWordByte(offset - 1))
        --offset;
    while (offset > start && IsWordByte(offset - 1))
        --offset;
    return offset;
}

// The offset `lines` lines away, nearest the column that up and down keep.
size_t PaneWidget::LineMove(size_t offset, long lines) {
    if (wantedX_ < 0)
        wantedX_ = XOf(offset);
    const auto line = static_cast<long>(buffer_.LineOf(offset));
    const long last = static_cast<long>(buffer_.LineCount()) - 1;
    const long target = std::clamp(line + lines, 0L, last);
    if (target == line)
        return lines > 0 ? buffer_.LineEnd(static_cast<size_t>(line))
                         : buffer_.LineStart(static_cast<size_t>(line));
    return OffsetInLineAt(static_cast<size_t>(target), wantedX_);
}

bool PaneWidget::MoveKey(QKeyEvent *event) {
    const auto *found =
        std::find_if(std::begin(kMoveKeys), std::end(kMoveKeys),
                     [event](const ::MoveKey &row) { return event->matches(row.key); });
    if (found == std::end(kMoveKeys))
        return false;
    const size_t line = buffer_.LineOf(caret_);
    const long page = LinesInView();
    bool keepColumn = false;
    size_t to = caret_;
    switch (found->target) {
    case Target::NextChar:
        to = HasSelection() && !found->select ? SelectionEnd() : NextOffset(caret_);
        break;
    case Target::PreviousChar:
        to = HasSelection() && !found->select ? SelectionStart() : PreviousOffset(caret_);
        break;
    case Target::NextWord:
        to = NextWord(caret_);
        break;
    case Target::PreviousWord:
        to = PreviousWord(caret_);
        break;
    case Target::NextLine:
    case Target::PreviousLine:
        to = LineMove(caret_, found->target == Target::NextLine ? 1 : -1);
        keepColumn = true;
        break;
    case Target::LineStart:
        to = buffer_.LineStart(line);
        break;
    case Target::LineEnd:
        to = buffer_.LineEnd(line);
        break;
    case Target::Start:
        to = 0;
        break;
    case Target::End:
        to = buffer_.Size();
        break;
    case Target::NextPage:
    case Target::PreviousPage: {
        const long lines = found->target == Target::NextPage ? page : -page;
        to = LineMove(caret_, lines);
        verticalScrollBar()->setValue(verticalScrollBar()->value() + static_cast<int>(lines));
        keepColumn = true;
        break;
    }
    }
    MoveCaret(to, found->select, keepColumn);
    return true;
}

bool PaneWidget::EditKey(QKeyEvent *event) {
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
        HasSelection() ? DeleteSelection() : Replace(caret_, NextOffset(caret_), {}, false);
    else if (IsBackspace(event))
        HasSelection() ? DeleteSelection() : Replace(PreviousOffset(caret_), caret_, {}, false);
    else if (event->matches(QKeySequence::DeleteEndOfWord))
        HasSelection() ? DeleteSelection() : Replace(caret_, NextWord(caret_), {}, false);
    else if (event->matches(QKeySequence::DeleteStartOfWord))
        HasSelection() ? DeleteSelection() : Replace(PreviousWord(caret_), caret_, {}, false);
    else if (event->matches(QKeySequence::InsertParagraphSeparator) ||
             event->matches(QKeySequence::InsertLineSeparator))
        Replace(SelectionStart(), SelectionEnd(), "\r\n", true);
    else
        return false;
    return true;
}

void PaneWidget::keyPressEvent(QKeyEvent *event) {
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
        Replace(SelectionStart(), SelectionEnd(), ToPaneBytes(event->text()), true);
        event->accept();
        return;
    }
    event->ignore();
}

// The window's shortcuts do not take the keys the pane itself uses.
bool PaneWidget::IsOverridden(QKeyEvent *event) const {
    if (IsTyping(event) || IsBackspace(event) || IsRedoAlso(event))
        return true;
    return std::any_of(std::begin(kMoveKeys), std::end(kMoveKeys),
                       [event](const ::MoveKey &row) { return event->matches(row.key); }) ||
           std::any_of(std::begin(kEditKeys), std::end(kEditKeys),
                       [event](QKeySequence::StandardKey key) { return event->matches(key); });
}

bool PaneWidget::event(QEvent *event) {
    if (event->type() == QEvent::ShortcutOverride &&
        IsOverridden(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

// Edits

void PaneWidget::InsertPlainText(const QString &text) {
    Replace(SelectionStart(), SelectionEnd(), ToPaneBytes(text), false);
}

void PaneWidget::DeleteSelection() {
    Replace(SelectionStart(), SelectionEnd(), {}, false);
}

void PaneWidget::Replace(size_t from, size_t to, std::string bytes, bool typed) {
    if (readOnly_ || (from == to && bytes.empty()))
        return;
    // Offsets are 32 bits wide; an edit past that is refused whole.
    if (buffer_.Size() - (to - from) + bytes.size() >= UINT32_MAX)
        return;
    Edit edit{from, buffer_.Slice(from, to - from), std::move(bytes), caret_, anchor_, typed};
    const size_t caret = from + edit.inserted.size();
    Apply(from, edit.removed.size(), edit.inserted);
    Edit *last = undo_.empty() ? nullptr : &undo_.back();
    // A run of typing is undone as one.
    if (typed && mayJoinTyping_ && last && last->typed && edit.removed.empty() &&
        last->at + last->inserted.size() == from)
        last->inserted += edit.inserted;
    else
        undo_.push_back(std::move(edit));
    redo_.clear();
    caret_ = anchor_ = caret;
    wantedX_ = -1;
    CaretMoved();
    mayJoinTyping_ = typed;
}

void PaneWidget::Apply(size_t at, size_t removeLength, std::string_view insert) {
    const bool told = QAccessible::isActive();
    const std::string removed = told ? buffer_.Slice(at, removeLength) : std::string();
    buffer_.Erase(at, removeLength);
    buffer_.Insert(at, insert);
    if (told)
        NotifyTextChange(at, removed, std::string(insert));
    updatePending_ = true;
    FlushUpdate();
}

void PaneWidget::ForgetHistory() {
    undo_.clear();
    redo_.clear();
    undo_.shrink_to_fit();
    redo_.shrink_to_fit();
    mayJoinTyping_ = false;
}

void PaneWidget::Undo() {
    if (readOnly_ || undo_.empty())
        return;
    Edit edit = std::move(undo_.back());
    undo_.pop_back();
    Apply(edit.at, edit.inserted.size(), edit.removed);
    caret_ = edit.caretBefore;
    anchor_ = edit.anchorBefore;
    redo_.push_back(std::move(edit));
    mayJoinTyping_ = false;
    wantedX_ = -1;
    CaretMoved();
}

void PaneWidget::Redo() {
    if (readOnly_ || redo_.empty())
        return;
    Edit edit = std::move(redo_.back());
    redo_.pop_back();
    Apply(edit.at, edit.removed.size(), edit.inserted);
    caret_ = anchor_ = edit.at + edit.inserted.size();
    undo_.push_back(std::move(edit));
    mayJoinTyping_ = false;
    wantedX_ = -1;
    CaretMoved();
}

void PaneWidget::SelectAll() {
    anchor_ = 0;
    MoveCaret(buffer_.Size(), true);
}

void PaneWidget::Copy() const {
    if (HasSelection())
        QApplication::clipboard()->setText(SelectedText());
}

void PaneWidget::Cut() {
    if (readOnly_ || !HasSelection())
        return;
    Copy();
    DeleteSelection();
}

void PaneWidget::Paste() {
    if (readOnly_)
        return;
    const QMimeData *clipboard = QApplication::clipboard()->mimeData();
    if (clipboard && clipboard->hasText())
        InsertPlainText(clipboard->text());
}

// Each item's text is its name alone, for screen readers; its key is the
// item's shortcut, which the menu shows beside the text where the desktop
// shows keys in context menus and which screen readers announce as the
// item's key.
QMenu *PaneWidget::CreateStandardContextMenu() {
    auto *menu = new QMenu(this);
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
        connect(action, &QAction::triggered, this, slot);
    };
    const QMimeData *clipboard = QApplication::clipboard()->mimeData();
    const bool canPaste = clipboard && clipboard->hasText();
    if (!readOnly_) {
        add("&Undo", QKeySequence::Undo, CanUndo(), &PaneWidget::Undo);
        add("&Redo", QKeySequence::Redo, CanRedo(), &PaneWidget::Redo);
        menu->addSeparator();
        add("Cu&t", QKeySequence::Cut, HasSelection(), &PaneWidget::Cut);
    }
    add("&Copy", QKeySequence::Copy, HasSelection(), [this] { Copy(); });
    if (!readOnly_) {
        add("&Paste", QKeySequence::Paste, canPaste, &PaneWidget::Paste);
        add("Delete", QKeySequence::UnknownKey, HasSelection(), &PaneWidget::DeleteSelection);
    }
    menu->addSeparator();
    add("Select All", QKeySequence::SelectAll, !buffer_.Empty(), &PaneWidget::SelectAll);
    return menu;
}

// Opened from the keyboard, the menu stands under the caret; opened with
// the mouse, at the pointer.
void PaneWidget::contextMenuEvent(QContextMenuEvent *event) {
    if (event->reason() == QContextMenuEvent::Mouse)
        PopUpMenu(event->globalPos());
    else
        PopUpMenuAtCaret();
}

void PaneWidget::PopUpMenuAtCaret() {
    ShowOffset(caret_);
    PopUpMenu(mapToGlobal(CaretMenuPoint()));
}

void PaneWidget::PopUpMenu(QPoint at) {
    QMenu *menu = CreateStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
}

// The foot of the caret, in the pane's coordinates, kept inside the text
// area when the caret is scrolled out of it.
QPoint PaneWidget::CaretMenuPoint() const {
    const QRect area = viewport()->rect();
    const QPointF foot = CaretRect().bottomLeft();
    const QPoint inside(std::clamp(static_cast<int>(foot.x()), area.left(), area.right()),
                        std::clamp(static_cast<int>(foot.y()), area.top(), area.bottom()));
    return inside + viewport()->pos();
}

// Screen readers count characters, and a line break is one to them.
void PaneWidget::NotifyTextChange(size_t at, const std::string &removed,
                                  const std::string &inserted) {
    if (removed.size() > kToldAtMost || inserted.size() > kToldAtMost)
        return;
    const int position = static_cast<int>(at - buffer_.LineOf(at));
    // A screen reader counts a line break as one character.
    const auto shown = [](const std::string &bytes) {
        return ToScreen(bytes).remove(QLatin1Char('\r'));
    };
    if (!removed.empty() && !inserted.empty()) {
        QAccessibleTextUpdateEvent update(this, position, shown(removed), shown(inserted));
        QAccessible::updateAccessibility(&update);
    } else if (!removed.empty()) {
        QAccessibleTextRemoveEvent remove(this, position, shown(removed));
        QAccessible::updateAccessibility(&remove);
    } else if (!inserted.empty()) {
        QAccessibleTextInsertEvent insert(this, position, shown(inserted));
        QAccessible::updateAccessibility(&insert);
    }
}
