// SPDX-License-Identifier: GPL-3.0-or-later

// The pane's editor as a person uses it: keys, mouse, history, clipboard,
// menu, input methods and screen readers, on texts with CR LF breaks.
#include "platform/qt/PaneWidget.h"
#include "Qt.h"
#include "TestApplication.h"
#include "platform/Exceptions.h"
#include "platform/TForm.h"
#include "platform/controls/TMemo.h"
#include "platform/qt/PaneSpan.h"
#include "platform/text/Cp1250.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Counts the paints of a widget while it lives.
class PaintsSeen : public QObject {
  public:
    explicit PaintsSeen(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

  protected:
    bool eventFilter(QObject *, QEvent *event) override {
        count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

class PaneEditor : public ::testing::Test {
  protected:
    PaneEditor() {
        form.SetBounds(0, 0, 400, 300);
        memo.SetParent(&form);
        memo.SetScrollBars(TScrollStyle::ssBoth);
        memo.SetBounds(0, 0, 300, 200);
        form.Show();
        pane->activateWindow();
        pane->setFocus();
    }
    void Set(const std::string &text, size_t anchor, size_t caret) {
        memo.Lines->Text = AnsiString(text);
        doc.SetSelection(anchor, caret);
    }
    std::string Text() { return doc.Slice(0, doc.Size()); }
    // A second line of some 3e9 pixels, more than a scroll bar's int counts,
    // in a font of 200 pixels, the caret at its start.
    void SetLineWiderThanTheBarCounts() {
        QFont wide = pane->font();
        wide.setPixelSize(200);
        pane->setFont(wide);
        const PaneLineWidths::Width advance = LongLineAdvance(LongLineFont(wide), 'W');
        const size_t length = static_cast<size_t>(3e9 * PaneLineWidths::kUnit / advance);
        Set("first\r\n" + std::string(length, 'W') + "\r\nlast", 7, 7);
    }
    // How far the view stands across, as the second line's start is drawn.
    qreal Across() const { return 4 - pane->CharacterRect(doc.LineStart(1)).left(); }
    // Key by key, as a keyboard that writes these characters sends them.
    void Type(const QString &text) {
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(pane, &press);
        }
    }

    TestApplication app;
    TForm form{nullptr};
    TMemo memo{&form};
    PaneWidget *pane = static_cast<PaneWidget *>(memo.ReadyWidget());
    PaneDocument &doc = pane->Document();
};

// One key press, or a run of typed characters when typed is set; the key is then ignored.
struct Step {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    const char *typed = nullptr; // typed text, in place of the key
};

// The starting text and selection, the steps, and the state expected after the last of them. What
// becomes the test's name, so it must be unique and made of letters, digits and underscores.
struct KeyCase {
    const char *what;
    std::string text;
    size_t anchor, caret;
    std::vector<Step> steps;
    std::string after;
    size_t anchorAfter, caretAfter;
};

class PaneKeys : public PaneEditor, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PaneKeys, EditAndMove) {
    const KeyCase &c = GetParam();
    Set(c.text, c.anchor, c.caret);
    for (const Step &step : c.steps) {
        if (step.typed)
            Type(QString::fromUtf8(step.typed));
        else
            QTest::keyClick(pane, step.key, step.modifiers);
    }
    EXPECT_EQ(Text(), c.after);
    EXPECT_EQ(doc.Anchor(), c.anchorAfter);
    EXPECT_EQ(doc.Caret(), c.caretAfter);
}

constexpr auto Shift = Qt::ShiftModifier;
constexpr auto Ctrl = Qt::ControlModifier;

// A break is passed or removed as one unit: Right at the end of "a" goes from 1 to 3, and
// Backspace goes back from 3 to 1. Down keeps the column: offset 2 of "abc\r\nabc" leads to 5 + 2
// = 7. Right with a selection from 3 back to 1 goes to the selection's end, 3, and not one on from
// the caret.
INSTANTIATE_TEST_SUITE_P(
    Cases, PaneKeys,
    ::testing::Values(
        KeyCase{"typing", "", 0, 0, {{Qt::Key_unknown, {}, "ab"}}, "ab", 2, 2},
        KeyCase{"polish_letter", "a", 1, 1, {{Qt::Key_unknown, {}, "ż"}}, "a\xBF", 2, 2},
        KeyCase{"enter_splits", "ab", 1, 1, {{Qt::Key_Return}}, "a\r\nb", 3, 3},
        KeyCase{"backspace_joins", "a\r\nb", 3, 3, {{Qt::Key_Backspace}}, "ab", 1, 1},
        KeyCase{"delete_joins", "a\r\nb", 1, 1, {{Qt::Key_Delete}}, "ab", 1, 1},
        KeyCase{"right_over_break", "a\r\nb", 1, 1, {{Qt::Key_Right}}, "a\r\nb", 3, 3},
        KeyCase{"left_over_break", "a\r\nb", 3, 3, {{Qt::Key_Left}}, "a\r\nb", 1, 1},
        KeyCase{"shift_right",
                "abc",
                0,
                0,
                {{Qt::Key_Right, Shift}, {Qt::Key_Right, Shift}},
                "abc",
                0,
                2},
        KeyCase{"shift_end", "abc\r\nde", 1, 1, {{Qt::Key_End, Shift}}, "abc\r\nde", 1, 3},
        KeyCase{"home", "abc\r\nde", 6, 6, {{Qt::Key_Home}}, "abc\r\nde", 5, 5},
        KeyCase{"ctrl_end", "abc\r\nde", 0, 0, {{Qt::Key_End, Ctrl}}, "abc\r\nde", 7, 7},
        KeyCase{"ctrl_shift_home",
                "abc\r\nde",
                6,
                6,
                {{Qt::Key_Home, Ctrl | Shift}},
                "abc\r\nde",
                6,
                0},
        KeyCase{"down_keeps_column", "abc\r\nabc", 2, 2, {{Qt::Key_Down}}, "abc\r\nabc", 7, 7},
        KeyCase{"up_to_shorter_line", "a\r\nabc", 8, 8, {{Qt::Key_Up}}, "a\r\nabc", 1, 1},
        KeyCase{"shift_down", "ab\r\ncd", 0, 0, {{Qt::Key_Down, Shift}}, "ab\r\ncd", 0, 4},
        KeyCase{"left_ends_selection", "abc", 3, 1, {{Qt::Key_Right}}, "abc", 3, 3},
        KeyCase{"typing_replaces", "abc", 0, 2, {{Qt::Key_unknown, {}, "x"}}, "xc", 1, 1},
        KeyCase{
            "select_all_delete", "a\r\nb", 0, 0, {{Qt::Key_A, Ctrl}, {Qt::Key_Delete}}, "", 0, 0},
        KeyCase{"ctrl_backspace", "one two", 7, 7, {{Qt::Key_Backspace, Ctrl}}, "one ", 4, 4},
        KeyCase{"ctrl_right", "one two", 0, 0, {{Qt::Key_Right, Ctrl}}, "one two", 4, 4},
        KeyCase{
            "ctrl_left_to_line_end", "ab\r\ncd", 4, 4, {{Qt::Key_Left, Ctrl}}, "ab\r\ncd", 2, 2},
        KeyCase{"escape_changes_nothing", "ab", 1, 1, {{Qt::Key_Escape}}, "ab", 1, 1}),
    [](const ::testing::TestParamInfo<KeyCase> &row) { return std::string(row.param.what); });

TEST_F(PaneEditor, PageKeysMoveAPageOfLines) {
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "line\r\n";
    Set(text, 0, 0);
    // A page is the lines shown whole, with a pixel to spare below: the
    // caret goes to the first line that was not.
    size_t firstCut = 0;
    while (pane->CharacterRect(doc.LineStart(firstCut)).bottom() <= pane->viewport()->height() - 1)
        ++firstCut;
    // With a page of one line, Page Down could not be told from Down.
    ASSERT_GT(firstCut, 1u);
    QTest::keyClick(pane, Qt::Key_PageDown);
    const size_t line = doc.LineOf(doc.Caret());
    EXPECT_EQ(line, firstCut);
    // The scroll bar counts lines, and the caret's line is now the top one.
    EXPECT_EQ(pane->verticalScrollBar()->value(), static_cast<int>(line));
    QTest::keyClick(pane, Qt::Key_PageDown, Shift);
    // The second page is as long as the first, and Shift leaves the anchor where the first page
    // ended. Two pages up then lead from 2 * line back to 0.
    EXPECT_EQ(doc.LineOf(doc.Caret()), 2 * line);
    EXPECT_EQ(doc.Anchor(), doc.LineStart(line));
    QTest::keyClick(pane, Qt::Key_PageUp);
    QTest::keyClick(pane, Qt::Key_PageUp);
    EXPECT_EQ(doc.Caret(), 0u);
    EXPECT_EQ(Text(), text);
}

TEST_F(PaneEditor, TypingIsUndoneAsOneAndRedoneWithEitherKey) {
    Set("start", 5, 5);
    // Four typed characters make one undo step and the Backspace another: the first undo brings
    // back the "c", the second takes away all of " abc".
    QTest::keyClicks(pane, " abc");
    QTest::keyClick(pane, Qt::Key_Backspace);
    EXPECT_EQ(Text(), "start ab");
    QTest::keyClick(pane, Qt::Key_Z, Ctrl);
    EXPECT_EQ(Text(), "start abc");
    QTest::keyClick(pane, Qt::Key_Z, Ctrl);
    EXPECT_EQ(Text(), "start");
    EXPECT_EQ(doc.Caret(), 5u);
    QTest::keyClick(pane, Qt::Key_Y, Ctrl);
    EXPECT_EQ(Text(), "start abc");
    QTest::keyClick(pane, Qt::Key_Z, Ctrl | Shift);
    EXPECT_EQ(Text(), "start ab");
    EXPECT_FALSE(doc.CanRedo());
    // A new edit after undoing leaves nothing to redo.
    QTest::keyClick(pane, Qt::Key_Z, Ctrl);
    QTest::keyClicks(pane, "!");
    EXPECT_EQ(Text(), "start abc!");
    EXPECT_FALSE(doc.CanRedo());
}

TEST_F(PaneEditor, UndoRestoresDeletedSelectionAndTheProgramsTextClearsHistory) {
    // The selection is "e\r\nt", bytes 2 to 6, so deleting it joins the lines into "onwo". Undo
    // has to bring back the anchor and caret as well as the text.
    Set("one\r\ntwo", 2, 6);
    QTest::keyClick(pane, Qt::Key_Delete);
    EXPECT_EQ(Text(), "onwo");
    QTest::keyClick(pane, Qt::Key_Z, Ctrl);
    EXPECT_EQ(Text(), "one\r\ntwo");
    EXPECT_EQ(doc.Anchor(), 2u);
    EXPECT_EQ(doc.Caret(), 6u);
    // Typed over the restored selection, this gives "onxwo" and a step that could be undone, until
    // the append below clears the history.
    QTest::keyClicks(pane, "x");
    memo.Lines->AppendText("more\r\n");
    EXPECT_FALSE(doc.CanUndo());
    QTest::keyClick(pane, Qt::Key_Z, Ctrl);
    EXPECT_EQ(Text(), "onxwomore\r\n") << "the program's append is not undone";
}

// While the lines are updated, appended pieces are gathered and go in
// together, and the pane is not drawn; whatever reads the text sees them
// all, and a full pane stops at the piece that did not fit, as it does one
// piece at a time.
TEST_F(PaneEditor, UpdatingGathersAppendsThatReadersStillSee) {
    memo.Lines->Text = "0. zero\r\n";
    memo.Lines->BeginUpdate();
    memo.Lines->BeginUpdate();
    EXPECT_FALSE(pane->updatesEnabled());
    for (const char *piece : {"1", ". ", "one", "\n"})
        memo.Lines->AppendText(piece);
    EXPECT_EQ(memo.GetTextLen(), 17); // counted without putting them in
    EXPECT_EQ(memo.Lines->Count(), 2);
    memo.Lines->AppendText(std::string("2. tw\0o", 8).c_str());
    EXPECT_EQ(memo.Lines->Text(), AnsiString("0. zero\r\n1. one\r\n2. tw"));
    memo.SetMaxCapacity(24);
    memo.Lines->AppendText("\n");
    EXPECT_THROW(memo.Lines->AppendText("3"), EInvalidOperation);
    memo.Lines->EndUpdate();
    EXPECT_FALSE(pane->updatesEnabled()) << "until the outer update ends";
    memo.Lines->EndUpdate();
    EXPECT_TRUE(pane->updatesEnabled());
    EXPECT_EQ(Text(), "0. zero\r\n1. one\r\n2. tw\r\n");
}

// Lines appended while updating wait in the pane's store; a key typed
// meanwhile, as where an event loop runs in the middle of the update, goes
// where it would with the lines appended after it, at the start as at the
// end of what the pane shows.
TEST_F(PaneEditor, KeyTypedWhileUpdatingGoesWhereItWouldWithoutTheWait) {
    for (const size_t caret : {size_t{0}, size_t{9}}) {
        Set("0. zero\r\n", caret, caret);
        memo.Lines->BeginUpdate();
        memo.Lines->AppendPieces({"1", ". ", "one", "\n"});
        QTest::keyClick(pane, Qt::Key_X);
        memo.Lines->AppendPieces({"2", ". ", "two", "\n"});
        memo.Lines->EndUpdate();
        EXPECT_EQ(Text(), caret == 0 ? "x0. zero\r\n1. one\r\n2. two\r\n"
                                     : "0. zero\r\nx1. one\r\n2. two\r\n");
    }
}

TEST_F(PaneEditor, ClipboardTakesLfBreaksAndPastesCrLfCutAtNul) {
    QClipboard *clipboard = QApplication::clipboard();
    // Selects "b\r\nc", which reaches the clipboard with a single LF. The cut below leaves "ad"
    // with the caret at 1, where the paste goes in.
    Set("ab\r\ncd", 1, 5);
    QTest::keyClick(pane, Qt::Key_C, Ctrl);
    EXPECT_EQ(clipboard->text().toStdString(), "b\nc");
    QTest::keyClick(pane, Qt::Key_Delete, Shift); // cut
    EXPECT_EQ(Text(), "ad");
    EXPECT_EQ(clipboard->text().toStdString(), "b\nc");
    // LF, CR and CR LF each paste as one CR LF, and nothing from the NUL on is pasted.
    clipboard->setText(QString::fromUtf8("x\ny\rz\r\nż") + QChar(0) + "gone");
    QTest::keyClick(pane, Qt::Key_V, Ctrl);
    // The literal is split because a "d" right after \xBF would be read as one more hex digit.
    EXPECT_EQ(Text(), "ax\r\ny\r\nz\r\n\xBF"
                      "d");
    Set("abc", 0, 1);
    QTest::keyClick(pane, Qt::Key_Insert, Ctrl); // copy
    QTest::keyClick(pane, Qt::Key_End);
    QTest::keyClick(pane, Qt::Key_Insert, Shift); // paste
    EXPECT_EQ(Text(), "abca");
    Set("abc", 1, 3);
    QTest::keyClick(pane, Qt::Key_X, Ctrl);
    EXPECT_EQ(Text(), "a");
    EXPECT_EQ(clipboard->text().toStdString(), "bc");
}

TEST_F(PaneEditor, MenuOffersWhatCanBeDoneAndDoesIt) {
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    Set("ab cd", 0, 2);
    struct Row {
        QString text;
        bool enabled;
    };
    // Builds a new menu on each call, so that the items show what can be done at that moment.
    // Whatever follows a tab in an item's text is left out.
    const auto rows = [this] {
        std::vector<Row> seen;
        const std::unique_ptr<QMenu> menu(pane->CreateStandardContextMenu());
        for (const QAction *action : menu->actions())
            if (!action->isSeparator())
                seen.push_back(
                    {action->text().section(QLatin1Char('\t'), 0, 0), action->isEnabled()});
        return seen;
    };
    const std::vector<Row> before = rows();
    ASSERT_EQ(before.size(), 7u);
    // Undo and Redo have nothing yet; Cut, Copy and Delete have a selection,
    // Paste the clipboard's text.
    const bool enabled[] = {false, false, true, true, true, true, true};
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(before[i].enabled, enabled[i]) << before[i].text.toStdString();
    // Looked up in Qt's own translations, so the comparison holds in whatever language the
    // application runs.
    const QString deleteText = QCoreApplication::translate("QWidgetTextControl", "Delete");
    EXPECT_EQ(before[5].text, deleteText);
    {
        const std::unique_ptr<QMenu> menu(pane->CreateStandardContextMenu());
        for (QAction *action : menu->actions())
            if (action->text() == deleteText)
                action->trigger();
    }
    EXPECT_EQ(Text(), " cd");
    EXPECT_TRUE(rows()[0].enabled);
    {
        const std::unique_ptr<QMenu> menu(pane->CreateStandardContextMenu());
        // Select All is the last item. After the deletion it covers the " cd" that is left.
        menu->actions().last()->trigger(); // Select All
    }
    EXPECT_EQ(pane->SelectedText().toStdString(), " cd");
    QApplication::clipboard()->clear();
    EXPECT_FALSE(rows()[4].enabled) << "nothing to paste";
    pane->SetReadOnly(true);
    EXPECT_EQ(rows().size(), 2u); // Copy and Select All
}

// A screen reader reads an item's name and its key apart: the name is the
// text alone, the key is the item's shortcut, which the menu also shows.
TEST_F(PaneEditor, MenuItemsNameTheirCommandAndKeyApart) {
    const std::unique_ptr<QMenu> menu(pane->CreateStandardContextMenu());
    // The expected items in menu order, separators left out. Delete has an empty sequence, so no
    // key may be reported for it.
    const struct {
        const char *source;
        QKeySequence key;
    } expected[] = {
        {"&Undo", QKeySequence::Undo},
        {"&Redo", QKeySequence::Redo},
        {"Cu&t", QKeySequence::Cut},
        {"&Copy", QKeySequence::Copy},
        {"&Paste", QKeySequence::Paste},
        {"Delete", QKeySequence()},
        {"Select All", QKeySequence::SelectAll},
    };
    std::vector<QAction *> items;
    for (QAction *action : menu->actions())
        if (!action->isSeparator())
            items.push_back(action);
    ASSERT_EQ(items.size(), std::size(expected));
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(menu.get());
    ASSERT_NE(list, nullptr);
    for (size_t i = 0; i < items.size(); ++i) {
        const QString text = QCoreApplication::translate("QWidgetTextControl", expected[i].source);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(items[i]->text(), text);
        EXPECT_EQ(items[i]->shortcut(), expected[i].key);
        QAccessibleInterface *item = nullptr;
        // The item is found by its action, not by its index, since the positions in items leave
        // out the separators.
        for (int child = 0; child < list->childCount() && !item; ++child)
            if (list->child(child)->object() == items[i])
                item = list->child(child);
        ASSERT_NE(item, nullptr);
        const QString name = item->text(QAccessible::Name);
        EXPECT_FALSE(name.contains(QLatin1Char('\t'))) << name.toStdString();
        EXPECT_EQ(name, QString(text).remove(QLatin1Char('&')));
        // What the bridge to screen readers gives as the item's key.
        EXPECT_EQ(item->text(QAccessible::Accelerator), expected[i].key.toString());
    }
}

// Shift+F10 and the Menu key open the menu under the caret, as a menu event
// from the keyboard does, wherever the pointer is; the right button opens it
// at the pointer. F10 alone opens nothing.
TEST_F(PaneEditor, KeyboardOpensTheMenuUnderTheCaret) {
    Set("one\r\ntwo three\r\nfour", 9, 9);
    // Gives the place where the menu opened, or (-1, -1) if none did. The popup is looked for once
    // open has returned and is closed again, so that the next call starts without one.
    const auto menuAfter = [this](const std::function<void()> &open) {
        open();
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return QPoint(-1, -1);
        const QPoint at = menu->pos();
        menu->close();
        return at;
    };
    // Taken before any menu opens; the checks hold only while the view does not scroll and the
    // caret stays at 9.
    const QPoint underCaret =
        pane->viewport()->mapToGlobal(pane->CaretRect().bottomLeft().toPoint());
    // Well away from the caret, so a menu opened at the wrong one of the two places is noticed.
    const QPoint pointer = pane->viewport()->mapToGlobal(QPoint(5, 5));
    EXPECT_EQ(menuAfter([this] { QTest::keyClick(pane, Qt::Key_F10, Qt::ShiftModifier); }),
              underCaret)
        << "Shift+F10";
    EXPECT_EQ(menuAfter([this] { QTest::keyClick(pane, Qt::Key_Menu); }), underCaret)
        << "the Menu key";
    EXPECT_EQ(menuAfter([this, pointer] {
                  // The event carries the pointer's position, which has to be ignored because its
                  // reason is the keyboard.
                  QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(1, 1), pointer);
                  QApplication::sendEvent(pane, &event);
              }),
              underCaret)
        << "a menu event from the keyboard";
    EXPECT_EQ(menuAfter([this, pointer] {
                  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), pointer);
                  QApplication::sendEvent(pane->viewport(), &event);
              }),
              pointer)
        << "the right button";
    EXPECT_EQ(menuAfter([this] { QTest::keyClick(pane, Qt::Key_F10); }), QPoint(-1, -1))
        << "F10 alone";
    EXPECT_EQ(Text(), "one\r\ntwo three\r\nfour");
    EXPECT_EQ(pane->Document().Caret(), 9u);
}

// Opened from the keyboard the menu starts on its first item, whose focus
// is what a screen reader announces; from the mouse no item is chosen. The
// menu is named after its pane, and while it is open the application lists
// it among its windows, where a screen reader looks for an item's menu.
TEST_F(PaneEditor, MenuFromTheKeyboardStartsOnItsFirstItemAndIsListedWhileOpen) {
    Set("one two", 0, 0);
    pane->setAccessibleName(QStringLiteral("Playlista"));
    QAccessibleInterface *application = QAccessible::queryAccessibleInterface(qApp);
    const int windows = application->childCount();

    QTest::keyClick(pane, Qt::Key_F10, Qt::ShiftModifier);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->activeAction(), menu->actions().first());
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(menu);
    EXPECT_EQ(accessible->role(), QAccessible::PopupMenu);
    EXPECT_EQ(accessible->text(QAccessible::Name), QString("Playlista"));
    ASSERT_EQ(application->childCount(), windows + 1);
    const int index = application->indexOfChild(accessible);
    ASSERT_GE(index, 0);
    EXPECT_EQ(application->child(index)->object(), menu);
    EXPECT_EQ(accessible->parent()->object(), qApp);
    menu->close();
    EXPECT_EQ(application->childCount(), windows);

    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                            pane->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(pane->viewport(), &click);
    menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->activeAction(), nullptr);
    menu->close();
}

TEST_F(PaneEditor, ReadOnlyPaneMovesButDoesNotChange) {
    Set("ab\r\ncd", 0, 0);
    pane->SetReadOnly(true);
    QTest::keyClicks(pane, "x");
    QTest::keyClick(pane, Qt::Key_Delete);
    // Moving and selecting still work: the caret goes to 2, the end of the first line, while the
    // two keys before changed nothing.
    QTest::keyClick(pane, Qt::Key_End, Shift);
    EXPECT_EQ(Text(), "ab\r\ncd");
    EXPECT_EQ(doc.Caret(), 2u);
}

TEST_F(PaneEditor, InputMethodCommitsAndReportsTheLine) {
    Set("ab\r\ncd", 5, 5);
    // An event with only text being composed, which is not yet part of the document.
    QInputMethodEvent compose(QStringLiteral("e"), {});
    QApplication::sendEvent(pane, &compose);
    EXPECT_EQ(Text(), "ab\r\ncd") << "composing changes nothing yet";
    QInputMethodEvent commit;
    commit.setCommitString(Utf8(u8"ą"));
    QApplication::sendEvent(pane, &commit);
    EXPECT_EQ(Text(), "ab\r\nc\xB9"
                      "d");
    // An input method is told of the caret's line only, in Unicode: the caret at byte 6 is
    // position 2 in the line that starts at 4.
    EXPECT_EQ(pane->inputMethodQuery(Qt::ImSurroundingText).toString(), Utf8(u8"cąd"));
    EXPECT_EQ(pane->inputMethodQuery(Qt::ImCursorPosition).toInt(), 2);
    EXPECT_TRUE(pane->inputMethodQuery(Qt::ImEnabled).toBool());
    QInputMethodEvent replace;
    // Replaces one character starting two before the caret: from byte 6 back to 4, which is the
    // "c". The letter between stays.
    replace.setCommitString(QStringLiteral("X"), -2, 1);
    QApplication::sendEvent(pane, &replace);
    EXPECT_EQ(Text(), "ab\r\nX\xB9"
                      "d");
}

TEST_F(PaneEditor, MouseSetsCaretSelectsWordsAndDrags) {
    Set("one two\r\nthree", 0, 0);
    QWidget *view = pane->viewport();
    // A point just inside the left edge of the "w", so that the click sets the caret before that
    // letter and not after it.
    const QPoint inTwo = pane->CharacterRect(5).topLeft().toPoint() + QPoint(1, 2);
    QTest::mouseClick(view, Qt::LeftButton, {}, inTwo);
    EXPECT_EQ(doc.Caret(), 5u);
    QTest::mouseDClick(view, Qt::LeftButton, {}, inTwo);
    EXPECT_EQ(pane->SelectedText().toStdString(), "two");
    const QPoint start = pane->CharacterRect(1).topLeft().toPoint() + QPoint(1, 2);
    // Offset 12 is the first "e" of "three": the break takes bytes 7 and 8 and the second line
    // starts at 9. The drag from 1 therefore ends after "thr".
    const QPoint end = pane->CharacterRect(12).topLeft().toPoint() + QPoint(1, 2);
    QTest::mousePress(view, Qt::LeftButton, {}, start);
    // Made by hand to carry the left button as held down, which marks the move as part of a drag.
    QMouseEvent move(QEvent::MouseMove, end, view->mapToGlobal(end), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, {}, end);
    EXPECT_EQ(pane->SelectedText().toStdString(), "ne two\nthr");
}

// A third press soon after a double click, where it was, takes the line.
TEST_F(PaneEditor, TripleClickSelectsTheLineWithItsBreakAndDragsByLines) {
    Set("one two\r\nthree\r\nfour", 0, 0);
    QWidget *view = pane->viewport();
    const QPointF inTwo = pane->CharacterRect(5).topLeft() + QPointF(1, 2);
    // Events get their own timestamps, so whether a press counts as the third click does not
    // depend on how fast the test runs.
    const auto send = [&](QEvent::Type type, QPointF at, ulong time) {
        QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        event.setTimestamp(time);
        QApplication::sendEvent(view, &event);
    };
    send(QEvent::MouseButtonPress, inTwo, 1000);
    send(QEvent::MouseButtonRelease, inTwo, 1010);
    send(QEvent::MouseButtonDblClick, inTwo, 1100);
    send(QEvent::MouseButtonRelease, inTwo, 1110);
    EXPECT_EQ(pane->SelectedText().toStdString(), "two");
    send(QEvent::MouseButtonPress, inTwo, 1200);
    EXPECT_EQ(pane->SelectedText().toStdString(), "one two\n");
    // Byte 17 is the "o" of "four". After a triple click the selection grows by whole lines, so
    // the rest of that line is taken too.
    const QPointF inFour = pane->CharacterRect(17).topLeft() + QPointF(1, 2);
    QMouseEvent move(QEvent::MouseMove, inFour, view->mapToGlobal(inFour), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    send(QEvent::MouseButtonRelease, inFour, 1300);
    EXPECT_EQ(pane->SelectedText().toStdString(), "one two\nthree\nfour");
    // Too late for a triple click: a plain click, on the word selected.
    send(QEvent::MouseButtonDblClick, inTwo, 2000);
    send(QEvent::MouseButtonRelease, inTwo, 2010);
    // A press exactly one double click interval after the double click is already too late.
    const ulong late = 2000 + static_cast<ulong>(QApplication::doubleClickInterval());
    send(QEvent::MouseButtonPress, inTwo, late);
    send(QEvent::MouseButtonRelease, inTwo, late + 10);
    EXPECT_FALSE(doc.HasSelection());
    EXPECT_EQ(doc.Caret(), 5u);
}

// Held past the bottom edge, a selection goes on growing and the view
// scrolling until the button is let go.
TEST_F(PaneEditor, SelectionDraggedPastTheEdgeKeepsScrolling) {
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "line\r\n";
    Set(text, 0, 0);
    QWidget *view = pane->viewport();
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(5, 5));
    // Twenty pixels below the view. This is the only move sent, so the scrolling that follows has
    // to keep itself going.
    const QPointF below(5, view->height() + 20);
    QMouseEvent move(QEvent::MouseMove, below, view->mapToGlobal(below), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    const int first = pane->verticalScrollBar()->value();
    // Handles events while it waits, for up to five seconds, until the view has moved more than
    // three lines further.
    QTRY_VERIFY_WITH_TIMEOUT(pane->verticalScrollBar()->value() > first + 3, 5000);
    QTest::mouseRelease(view, Qt::LeftButton, {}, below.toPoint());
    const int released = pane->verticalScrollBar()->value();
    // Gives a scroll that had not stopped at the release time to show itself.
    QTest::qWait(200);
    EXPECT_EQ(pane->verticalScrollBar()->value(), released);
    EXPECT_EQ(doc.SelectionStart(), 0u);
    // The end of the selection followed the view, at least past the start of the top line.
    EXPECT_GT(doc.SelectionEnd(), doc.LineStart(static_cast<size_t>(released)));
}

// Selected text dragged elsewhere in the pane moves there as one step.
TEST_F(PaneEditor, SelectionMovesWithinThePaneAsOneStep) {
    const std::string text = "abc def\r\nghi";
    // The target is an offset in the text before the move. Moving forwards, the selection ends up
    // earlier by its own length, as its old place closes up: "abc " moved to 12 starts at 12 - 4 =
    // 8, and "def" moved to 9 starts at 9 - 3 = 6.
    const struct {
        size_t anchor, caret, to;
        std::string result;
        size_t selectedFrom;
    } rows[] = {
        {0, 4, 12, "def\r\nghiabc ", 8}, // forwards, to the end
        {9, 12, 0, "ghiabc def\r\n", 0}, // backwards, to the start
        {4, 7, 9, "abc \r\ndefghi", 6},  // across a line break
        {0, 4, 2, text, 0},              // into itself: nothing moves
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.result);
        Set(text, row.anchor, row.caret);
        const std::string selected = pane->SelectedText().toStdString();
        pane->MoveSelectionTo(row.to);
        EXPECT_EQ(Text(), row.result);
        EXPECT_EQ(doc.SelectionStart(), row.selectedFrom);
        EXPECT_EQ(pane->SelectedText().toStdString(), selected);
        // One undo has to take back both the removal and the insertion. The row that moves nothing
        // leaves no step to undo.
        if (row.result != text) {
            pane->Undo();
            EXPECT_EQ(Text(), text);
        }
    }
    Set(text, 0, 4);
    pane->SetReadOnly(true);
    pane->MoveSelectionTo(12);
    EXPECT_EQ(Text(), text);
}

// Lines too long to lay out are measured character by character; either
// way, a click finds the character that is drawn there.
TEST_F(PaneEditor, ClicksFindTheCharacterDrawnThereOnShortAndLongLines) {
    // Six thousand characters, wide, narrow and tabs in turn, so an error in the widths adds up
    // along the line.
    std::string longLine;
    for (int i = 0; i < 1000; ++i)
        longLine += "Wil\tx ";
    const std::string text = "short W\til line\r\n" + longLine + "\r\nend";
    Set(text, 0, 0);
    const size_t longStart = doc.LineStart(1);
    // The offsets fall on letters and tabs in both lines. The last one goes back to the short line
    // after the view was scrolled far into the long one.
    for (const size_t offset : {size_t{0}, size_t{6}, size_t{7}, size_t{12}, longStart + 1,
                                longStart + 3, longStart + 4, longStart + 2000, size_t{4}}) {
        SCOPED_TRACE(offset);
        // Scrolls first, because the rectangles are relative to the view and change with it.
        pane->ShowOffset(offset);
        const QRectF cell = pane->CharacterRect(offset);
        EXPECT_TRUE(pane->viewport()->rect().contains(cell.topLeft().toPoint()));
        // The way there and back: the point where a character is drawn must lead to its own
        // offset.
        EXPECT_EQ(pane->OffsetAt(cell.topLeft() + QPointF(1, 2)), offset);
        EXPECT_LT(pane->CharacterRect(offset).left(), pane->CharacterRect(offset + 1).left());
    }
    // Typing in the middle of the long line changes only that line.
    doc.SetSelection(longStart + 2000, longStart + 2000);
    Type("ab");
    EXPECT_EQ(Text(), text.substr(0, longStart + 2000) + "ab" + text.substr(longStart + 2000));
    EXPECT_EQ(doc.LineLength(1), longLine.size() + 2);
    EXPECT_EQ(doc.Caret(), longStart + 2002);
}

// A line wider than the bar's int counts pixels (a wide font makes one of
// some millions of characters): End, typing, clicks and the bar reach its
// end, the bar counting units of two pixels.
TEST_F(PaneEditor, LineWiderThanTheBarCountsIsScrolledToItsEnd) {
    SetLineWiderThanTheBarCounts();
    QScrollBar *bar = pane->horizontalScrollBar();
    const QRect view = pane->viewport()->rect();
    const auto inView = [&](size_t offset) {
        return view.intersects(pane->CharacterRect(offset).toAlignedRect());
    };
    const size_t end = doc.LineEnd(1);
    QTest::keyClick(pane, Qt::Key_End);
    ASSERT_EQ(doc.Caret(), end);
    EXPECT_TRUE(view.contains(pane->CaretRect().center().toPoint()));
    EXPECT_EQ(pane->OffsetAt(pane->CaretRect().center()), end);
    EXPECT_EQ(pane->OffsetAt(pane->CharacterRect(end - 1).topLeft() + QPointF(1, 2)), end - 1);
    EXPECT_GT(Across(), 2.9e9);
    EXPECT_EQ(bar->value(), static_cast<int>(std::ceil(Across() / 2)));
    // The last character, selected, is drawn where it stands.
    QTest::keyClick(pane, Qt::Key_Left, Qt::ShiftModifier);
    const QImage drawn = pane->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect last = pane->CharacterRect(end - 1).toAlignedRect() & view;
    const QRgb highlight = pane->palette().color(QPalette::Active, QPalette::Highlight).rgb();
    ASSERT_FALSE(last.isEmpty());
    EXPECT_EQ(drawn.pixel(last.left() + 2, last.top() + 2), highlight);
    // Typed at the end, a character stays in view.
    QTest::keyClick(pane, Qt::Key_End);
    Type("x");
    EXPECT_TRUE(inView(end));
    // The bar dragged to its start and back, and to its end.
    const int value = bar->value();
    bar->setValue(0);
    EXPECT_TRUE(inView(7));
    bar->setValue(value);
    EXPECT_TRUE(inView(end));
    bar->setValue(bar->maximum());
    EXPECT_TRUE(inView(end));
    // Its arrow and its page move the view by their pixels, as on any line.
    const struct {
        QAbstractSlider::SliderAction action;
        int pixels;
    } steps[] = {{QAbstractSlider::SliderSingleStepSub, 20},
                 {QAbstractSlider::SliderPageStepSub, view.width()}};
    for (const auto &step : steps) {
        const qreal before = Across();
        bar->triggerAction(step.action);
        EXPECT_NEAR(before - Across(), step.pixels, 2) << step.action;
    }
    QTest::keyClick(pane, Qt::Key_Home);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(Across(), 0);
}

// At the end of a line wider than the bar counts pixels, End puts the view
// on the very pixel that brings the end to the right margin, as on any line,
// though a unit of the bar is two pixels; with each character typed, too.
// Widened there, the pane keeps the end in view at its right edge.
TEST_F(PaneEditor, ViewAtTheEndOfAWideLineStandsOnItsPixel) {
    SetLineWiderThanTheBarCounts();
    QScrollBar *bar = pane->horizontalScrollBar();
    for (const char *typed : {"", "W", "i", "l", "x"}) {
        SCOPED_TRACE(typed);
        QTest::keyClick(pane, Qt::Key_End);
        Type(typed);
        QTest::keyClick(pane, Qt::Key_Home);
        QTest::keyClick(pane, Qt::Key_End);
        const qreal end = pane->CaretRect().left() - pane->CharacterRect(7).left();
        EXPECT_EQ(Across(), std::floor(end + 2 * 4) - pane->viewport()->width());
        EXPECT_EQ(bar->value(), static_cast<int>(std::ceil(Across() / 2)));
    }
    pane->resize(pane->width() + 200, pane->height());
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(bar->value(), static_cast<int>(std::ceil(Across() / 2)));
    EXPECT_GT(pane->CaretRect().left(), pane->viewport()->width() - 10);
    EXPECT_TRUE(pane->viewport()->rect().contains(pane->CaretRect().center().toPoint()));
}

// A text of ordinary lines is scrolled pixel for pixel, as far as its
// widest line and the margins reach; one that fits is not scrolled.
TEST_F(PaneEditor, BarOfOrdinaryLinesCountsPixels) {
    Set("short", 0, 0);
    EXPECT_EQ(pane->horizontalScrollBar()->maximum(), 0);
    Set("short\r\n" + std::string(200, 'W'), 7, 7);
    QScrollBar *bar = pane->horizontalScrollBar();
    const int width = pane->viewport()->width();
    QTest::keyClick(pane, Qt::Key_End);
    const qreal end = pane->CaretRect().left() - pane->CharacterRect(7).left();
    EXPECT_NEAR(bar->maximum() + width, end + 8, 1);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(bar->pageStep(), width);
    EXPECT_EQ(bar->singleStep(), 20);
    for (const int value : {0, 1, 37, bar->maximum()}) {
        bar->setValue(value);
        EXPECT_EQ(pane->CharacterRect(7).left(), 4 - value);
    }
    // The view moved by the bar is drawn again.
    QApplication::processEvents();
    PaintsSeen paints(pane->viewport());
    bar->setValue(37);
    QApplication::processEvents();
    EXPECT_GT(paints.count, 0);
}

// A part of a long line is drawn with each character where the line's
// widths put it, which clicks and the caret go by: from any x along the
// line, over tabs and the code page's letters, at its end too.
TEST_F(PaneEditor, LongLinePartsAreDrawnWhereTheirCharactersStand) {
    std::string line;
    for (int i = 0; line.size() < 3 * PaneLineWidths::kBlock; ++i)
        line += i % 5 == 0 ? "\tWAVE Vo\xB9\xBF\xEA" : "fi AV \x8A\xE6 Ty\tl ";
    Set("first\r\n" + line, 0, 0);
    const QFont font = LongLineFont(pane->font());
    const PaneLineWidths widths(
        doc, [&font](unsigned char byte) { return LongLineAdvance(font, byte); },
        80 * PaneLineWidths::kUnit);
    const auto pixels = [](PaneLineWidths::Width x) {
        return static_cast<qreal>(x) / PaneLineWidths::kUnit;
    };
    const qreal end = pixels(widths.XOf(1, doc.LineEnd(1)));
    for (const qreal left : {0.0, 13.0, 80.0, 1234.5, end / 2, end - 250}) {
        SCOPED_TRACE(left);
        const qreal right = left + 300;
        const PaneLineWidths::Span span =
            widths.Visible(1, left * PaneLineWidths::kUnit, right * PaneLineWidths::kUnit, 1000);
        ASSERT_LT(span.from, span.to);
        const qreal fromX = pixels(span.fromX);
        QTextLayout layout(pane->ShownText(span.from, span.to - span.from), font);
        layout.setTextOption(LongLineSpanOption(QTextOption(), fromX, right, 80));
        layout.beginLayout();
        layout.createLine().setLineWidth(1e6);
        layout.endLayout();
        for (size_t i = 0; i <= span.to - span.from; ++i)
            ASSERT_EQ(fromX + layout.lineAt(0).cursorToX(static_cast<int>(i)),
                      pixels(widths.XOf(1, span.from + i)))
                << i;
    }
}

// A screen reader reads a long line in pieces, each asked for on its own,
// and finds its words around the offset it asks about; a short line it
// reads whole.
TEST_F(PaneEditor, ScreenReadersReadALongLineInPieces) {
    std::string line;
    while (line.size() < 10000)
        line += "word" + std::to_string(line.size()) + " ";
    Set("ab\r\n" + line + "\r\nz", 0, 0);
    QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(pane)->textInterface();
    int start = 0, end = 0;
    EXPECT_EQ(text->textAtOffset(1, QAccessible::LineBoundary, &start, &end).toStdString(), "ab\n");
    std::string read;
    int offset = 3;
    int pieces = 0;
    QString piece = text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
    while (start == offset && !piece.isEmpty() && offset < 3 + static_cast<int>(line.size())) {
        EXPECT_LE(piece.size(), 4097);
        read += piece.toStdString();
        offset = end;
        ++pieces;
        piece = text->textAfterOffset(start, QAccessible::LineBoundary, &start, &end);
    }
    EXPECT_EQ(read, line + "\n");
    EXPECT_EQ(pieces, 3);
    EXPECT_EQ(piece.toStdString(), "z");
    const size_t word = line.find("word", 5000);
    const std::string wanted = line.substr(word, line.find(' ', word) - word);
    const int middle = 3 + static_cast<int>(word) + 2;
    EXPECT_EQ(text->textAtOffset(middle, QAccessible::WordBoundary, &start, &end).toStdString(),
              wanted);
    EXPECT_EQ(start, middle - 2);
}

TEST_F(PaneEditor, DroppedTextGoesInWhereItIsDropped) {
    Set("one\r\ntwo", 0, 0);
    QMimeData data;
    data.setText(QStringLiteral("new\n"));
    // Byte 5 is the start of "two", so the dropped line goes in before it, its LF turned into CR
    // LF.
    const QPointF at = pane->CharacterRect(5).topLeft() + QPointF(1, 2);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pane->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pane->viewport(), &drop);
    EXPECT_EQ(Text(), "one\r\nnew\r\ntwo");
    pane->SetReadOnly(true);
    // A read-only pane turns the drag away as it enters, before anything can be dropped.
    QDragEnterEvent refused(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pane->viewport(), &refused);
    EXPECT_FALSE(refused.isAccepted());
}

// What the user puts in stops at the pane's room, whichever way it comes:
// a key there does nothing, a paste, a drop or a screen reader's text is cut
// to what fits, never in the middle of a line break.
TEST_F(PaneEditor, UsersTextStopsAtThePanesRoom) {
    Set("abc", 3, 3);
    memo.SetMaxCapacity(6);
    Type("de");
    EXPECT_EQ(Text(), "abcde");
    // The "f" takes the sixth and last byte, and the "g" is ignored. Refused keys add no undo
    // step, so the one undo below takes back "def" and leaves "abc".
    Type("f");
    Type("g");
    EXPECT_EQ(Text(), "abcdef");
    QTest::keyClick(pane, Qt::Key_Return);
    EXPECT_EQ(Text(), "abcdef") << "no room for a line break";
    QTest::keyClick(pane, Qt::Key_Z, Ctrl);
    EXPECT_EQ(Text(), "abc") << "the typing that went in is one step";
    // The three bytes held and the four of "x\r\ny" make exactly seven.
    memo.SetMaxCapacity(7);
    QApplication::clipboard()->setText(QStringLiteral("x\ny"));
    QTest::keyClick(pane, Qt::Key_V, Ctrl);
    EXPECT_EQ(Text(), "abcx\r\ny") << "the paste fits whole";
    // With seven bytes held, the "x" makes eight and the break would make ten. The paste ends
    // before the break, and the "y" is not moved up into the byte still free, which then takes the
    // "1" below.
    memo.SetMaxCapacity(9);
    QTest::keyClick(pane, Qt::Key_Home, Ctrl);
    QTest::keyClick(pane, Qt::Key_V, Ctrl);
    EXPECT_EQ(Text(), "xabcx\r\ny") << "cut before the line break that does not fit";
    QAccessibleEditableTextInterface *editable =
        QAccessible::queryAccessibleInterface(pane)->editableTextInterface();
    editable->insertText(0, QStringLiteral("12"));
    EXPECT_EQ(Text(), "1xabcx\r\ny") << "a screen reader's text is cut the same way";
    // Leaves only the limit on breaks in force. The text has one already, so of "2\n3\n4" one
    // break goes in and the rest is cut before the second.
    memo.SetMaxCapacity(100);
    memo.SetMaxLineBreaks(2);
    editable->insertText(0, QStringLiteral("2\n3\n4"));
    EXPECT_EQ(Text(), "2\r\n31xabcx\r\ny") << "as are its line breaks";
}

TEST_F(PaneEditor, ScreenReadersReadAndEditTheTextWithOneCharacterABreak) {
    Set("ab\r\ncd", 0, 0);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(pane);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    EXPECT_TRUE(accessible->state().multiLine);
    QAccessibleTextInterface *text = accessible->textInterface();
    ASSERT_NE(text, nullptr);
    // Six bytes are stored, but the break counts as one character here, so every offset beyond it
    // is one less than the document's.
    EXPECT_EQ(text->characterCount(), 5);
    EXPECT_EQ(text->text(0, 5).toStdString(), "ab\ncd");
    int start = 0, end = 0;
    EXPECT_EQ(text->textAtOffset(3, QAccessible::LineBoundary, &start, &end).toStdString(), "cd");
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 5);
    EXPECT_EQ(text->textAtOffset(1, QAccessible::LineBoundary, &start, &end).toStdString(), "ab\n");
    EXPECT_EQ(text->textAfterOffset(1, QAccessible::LineBoundary, &start, &end).toStdString(),
              "cd");
    // Position 4 is between "c" and "d", which is byte 5 in the document.
    text->setCursorPosition(4);
    EXPECT_EQ(doc.Caret(), 5u);
    EXPECT_EQ(text->cursorPosition(), 4);
    // Characters 1 to 4 are bytes 1 to 5. The end is not part of the selection, nor of the range
    // replaced below.
    text->setSelection(0, 1, 4);
    EXPECT_EQ(pane->SelectedText().toStdString(), "b\nc");
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 4);
    QAccessibleEditableTextInterface *editable = accessible->editableTextInterface();
    ASSERT_NE(editable, nullptr);
    editable->replaceText(1, 4, QStringLiteral("X"));
    EXPECT_EQ(Text(), "aXd");
    editable->insertText(3, QStringLiteral("\n!"));
    EXPECT_EQ(Text(), "aXd\r\n!");
    EXPECT_EQ(text->textAtOffset(1, QAccessible::WordBoundary, &start, &end).toStdString(), "aXd");
}

// The document's words are made of what Unicode calls letters and digits
// among the code page's characters, and the underscore.
TEST(PaneWords, AreTheCodePagesLettersDigitsAndUnderscore) {
    // Without NUL, CR and LF nothing is cut or broken into lines, so each byte's index here is
    // also its offset in the document.
    std::string bytes;
    for (int byte = 1; byte < 256; ++byte)
        if (byte != '\r' && byte != '\n')
            bytes += static_cast<char>(byte);
    PaneStore store;
    store.Append(bytes);
    PaneDocument document;
    document.SetText(std::move(store));
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The cast keeps bytes from 128 up from turning negative where char is signed.
        const QChar ch(cp1250::ToUnicode(static_cast<unsigned char>(bytes[i])));
        EXPECT_EQ(document.IsWordByte(i), ch.isLetterOrNumber() || ch == QLatin1Char('_'))
            << static_cast<int>(static_cast<unsigned char>(bytes[i]));
    }
}

} // namespace
