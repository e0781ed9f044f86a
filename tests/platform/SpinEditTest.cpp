// SPDX-License-Identifier: GPL-3.0-or-later

#include "Qt.h"
#include "TestApplication.h"
#include "platform/TForm.h"
#include "platform/controls/TCSpinEdit.h"
#include "platform/controls/TEdit.h"
#include "platform/qt/RepeatTimer.h"
#include "platform/qt/SpinWidget.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

namespace {

constexpr int kMax = std::numeric_limits<int>::max();

// Time that passes only when the test says so.
class FakeTimer : public RepeatTimer {
  public:
    // Holds a single callback with its remaining time, so a Start made before the earlier one ran
    // out replaces it.
    void Start(int milliseconds, std::function<void()> due) override {
        left_ = milliseconds;
        due_ = std::move(due);
    }
    void Stop() override { due_ = {}; }

    // Runs what falls due within the span, in order, and gives the rest of the span to a callback
    // that starts the timer again. With 400 ms pending and a callback that restarts at 100,
    // Advance(900) makes six calls: at 400, then at 500 to 900.
    void Advance(int milliseconds) {
        while (due_ && milliseconds >= left_) {
            milliseconds -= left_;
            // due_ is emptied before the call, not after it: a callback that calls Start leaves
            // its new deadline in place, and one that doesn't leaves the timer idle, which ends
            // the loop.
            std::exchange(due_, {})();
        }
        // Time too short for the deadline still counts: after Start(400), Advance(399) leaves 1 ms
        // and Advance(1) then fires.
        if (due_)
            left_ -= milliseconds;
    }

  private:
    int left_ = 0;
    std::function<void()> due_;
};

// Mouse events straight to a button, as the grab of a held button delivers
// them, on or off it.
void SendMouse(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButtons held,
               Qt::MouseButton button = Qt::LeftButton) {
    // `held` is the state after the event, as Qt reports it: a press already includes its button,
    // a release no longer does, and a move has no button of its own while the held one stays
    // listed.
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void Press(QWidget *button) {
    SendMouse(button, QEvent::MouseButtonPress, button->rect().center(), Qt::LeftButton);
}
void MoveOff(QWidget *button) {
    SendMouse(button, QEvent::MouseMove, QPoint(button->width() + 20, -5), Qt::LeftButton,
              Qt::NoButton);
}
void MoveOn(QWidget *button) {
    SendMouse(button, QEvent::MouseMove, button->rect().center(), Qt::LeftButton, Qt::NoButton);
}
void Release(QWidget *button, bool on = true) {
    SendMouse(button, QEvent::MouseButtonRelease,
              on ? button->rect().center() : QPoint(button->width() + 20, -5), Qt::NoButton);
}

// The order of the members matters. `app` comes first because Qt needs the application before the
// widgets and until they are gone; `field` takes its pointer from `spin` and must follow it. The
// edits on either side give Tab and Shift+Tab somewhere to come from and go to.
class SpinEdit : public ::testing::Test {
  protected:
    SpinEdit() {
        form.SetBounds(100, 100, 240, 160);
        before.SetParent(&form);
        spin.SetParent(&form);
        after.SetParent(&form);
        before.SetBounds(8, 8, 100, 21);
        spin.SetBounds(8, 40, 121, 21);
        after.SetBounds(8, 72, 100, 21);
        auto timer = std::make_unique<FakeTimer>();
        // Taken before the move below empties `timer`. The field owns the timer from then on, so
        // `clock` is good as long as the field keeps it.
        clock = timer.get();
        field->SetRepeatTimer(std::move(timer));
        field->SetBeep([this] { ++beeps; });
    }

    // Shows the window and waits until the window system has made it active.
    void ShowActive() {
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.ReadyWidget()));
    }

    TestApplication app;
    TForm form{nullptr};
    TEdit before{&form};
    TCSpinEdit spin{&form};
    TEdit after{&form};
    // ReadyWidget finishes the widget although the window is not shown yet, so tests can use the
    // field without ShowActive. The cast is unchecked.
    SpinWidget *field = static_cast<SpinWidget *>(spin.ReadyWidget());
    FakeTimer *clock = nullptr;
    int beeps = 0;
};

TEST_F(SpinEdit, StartsAtOneInTheWindowsRange) {
    EXPECT_EQ(spin.Text(), AnsiString("1"));
    EXPECT_EQ(spin.Value, 1);
    EXPECT_EQ(spin.MinValue, 1);
    EXPECT_EQ(spin.MaxValue, kMax);
    EXPECT_TRUE(spin.TabStop);
}

TEST_F(SpinEdit, StaysWhiteWhateverTheWindowsColours) {
    // The window is coloured in two ways, through the form and through the palette that Qt passes
    // on to child widgets.
    form.Color = 0x00FF00;
    QPalette window = form.ReadyWidget()->palette();
    window.setColor(QPalette::Base, Qt::red);
    form.ReadyWidget()->setPalette(window);
    // With no text, no glyph can cover the pixel sampled below.
    spin.Text = AnsiString("");
    const QImage drawn = field->grab().toImage();
    EXPECT_EQ(drawn.pixelColor(field->width() / 3, field->height() / 2), QColor(Qt::white));
}

TEST_F(SpinEdit, ValueWritesDecimalTextAndTextKeepsWindows1250) {
    // Setting Value does not clamp: -42 stands although the minimum is 1.
    spin.Value = -42;
    EXPECT_EQ(field->text(), QString("-42"));
    // 0xB9 is ą in Windows-1250. It has to become Unicode on the way into the widget and the same
    // byte again on the way out.
    spin.Text = AnsiString("\xB9 1");
    EXPECT_EQ(field->text(), Utf8(u8"ą 1"));
    EXPECT_EQ(spin.Text(), AnsiString("\xB9 1"));
}

struct ReadCase {
    int minimum;
    const char *text;
    int value;
    const char *textAfter;
};

// GoogleTest finds PrintTo through the namespace of its argument, so it has to stay in the same
// one as the type.
void PrintTo(const ReadCase &c, std::ostream *out) {
    *out << "min " << c.minimum << ", \"" << c.text << '"';
}

class ReadsValue : public SpinEdit, public ::testing::WithParamInterface<ReadCase> {};

// Reading Value is what rewrites the text, so Text is compared after it. What gets replaced is
// text that is no number; a number below the minimum, such as -5 with a minimum of 1, is returned
// and left standing.
TEST_P(ReadsValue, AndPutsTheMinimumInPlaceOfANonNumber) {
    spin.MinValue = GetParam().minimum;
    spin.Text = AnsiString(GetParam().text);
    EXPECT_EQ(spin.Value, GetParam().value);
    EXPECT_EQ(spin.Text(), AnsiString(GetParam().textAfter));
}

// "$10" is hexadecimal, so 16, and keeps its spelling as "007" does. "99999999999" does not fit an
// int and "-$10" has a sign before the hexadecimal mark, so both count as no number and turn into
// 1. The last row shows that the replacement is the current minimum, -3, not a fixed 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadsValue,
    ::testing::Values(ReadCase{1, "$10", 16, "$10"}, ReadCase{1, "007", 7, "007"},
                      ReadCase{1, " 7", 7, " 7"}, ReadCase{1, "-5", -5, "-5"},
                      ReadCase{1, "0", 0, "0"}, ReadCase{1, "", 1, "1"}, ReadCase{1, "abc", 1, "1"},
                      ReadCase{1, "\xB9", 1, "1"}, ReadCase{1, "99999999999", 1, "1"},
                      ReadCase{1, "-$10", 1, "1"}, ReadCase{-3, "x", -3, "-3"}));

struct LeaveCase {
    const char *text;
    int maximum;
    const char *textAfter;
};

void PrintTo(const LeaveCase &c, std::ostream *out) {
    *out << '"' << c.text << "\", max " << c.maximum;
}

class Leaving : public SpinEdit, public ::testing::WithParamInterface<LeaveCase> {};

// Leaving is stricter than reading: "0" and "-5" survive a read of Value, but here they give way
// to the minimum of 1.
TEST_P(Leaving, WithTabPutsTheMinimumInPlaceOfTooSmallOrNoNumber) {
    ShowActive();
    spin.MaxValue = GetParam().maximum;
    field->setFocus();
    spin.Text = AnsiString(GetParam().text);
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after.ReadyWidget());
    EXPECT_EQ(spin.Text(), AnsiString(GetParam().textAfter));
    EXPECT_EQ(beeps, 0);
}

// Leaving checks the lower end alone: "20" stays with a maximum of 10. Numbers that stay keep
// their spelling, so "$10" does not become "16".
INSTANTIATE_TEST_SUITE_P(
    Cases, Leaving,
    ::testing::Values(LeaveCase{"0", kMax, "1"}, LeaveCase{"-5", kMax, "1"},
                      LeaveCase{"", kMax, "1"}, LeaveCase{"1 2", kMax, "1"},
                      LeaveCase{"99999999999", kMax, "1"}, LeaveCase{"abc", kMax, "1"},
                      LeaveCase{"$10", kMax, "$10"}, LeaveCase{"007", kMax, "007"},
                      LeaveCase{"2147483647", kMax, "2147483647"}, LeaveCase{"20", 10, "20"}));

TEST_F(SpinEdit, LeavingForAMenuOrAnotherWindowKeepsTheText) {
    for (Qt::FocusReason reason : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
        spin.Text = AnsiString("abc");
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(field, &out);
        EXPECT_EQ(spin.Text(), AnsiString("abc")) << "reason " << reason;
    }
    // The counter-check: with an ordinary reason the same text is replaced, so it was the reason
    // that kept it above.
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(field, &out);
    EXPECT_EQ(spin.Text(), AnsiString("1"));
}

struct StepCase {
    int minimum, maximum;
    const char *text;
    Qt::Key key;
    const char *textAfter;
};

void PrintTo(const StepCase &c, std::ostream *out) {
    *out << c.minimum << ".." << c.maximum << ", \"" << c.text << "\", "
         << (c.key == Qt::Key_Up ? "Up" : "Down");
}

class ArrowKeys : public SpinEdit, public ::testing::WithParamInterface<StepCase> {};

// A step takes the text as a number, or the minimum when it is none, moves by one, brings the
// result into the range and writes it as plain decimal, so " 007" down gives "6".
TEST_P(ArrowKeys, StepByOneWithinTheRange) {
    spin.MinValue = GetParam().minimum;
    spin.MaxValue = GetParam().maximum;
    spin.Text = AnsiString(GetParam().text);
    QTest::keyClick(field, GetParam().key);
    EXPECT_EQ(spin.Text(), AnsiString(GetParam().textAfter));
}

// "abc" up starts from 1 and gives 2. "-5" up makes -4, which is raised to 1; "20" down makes 19,
// which is lowered to 10. The empty text in -3..5 starts from -3 and can go no lower. The rows at
// the two ends of int would overflow if one were simply added or taken away.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArrowKeys,
    ::testing::Values(
        StepCase{1, kMax, "5", Qt::Key_Up, "6"}, StepCase{1, kMax, "5", Qt::Key_Down, "4"},
        StepCase{1, kMax, "2147483647", Qt::Key_Up, "2147483647"},
        StepCase{1, kMax, "1", Qt::Key_Down, "1"}, StepCase{1, kMax, "$10", Qt::Key_Up, "17"},
        StepCase{1, kMax, " 007", Qt::Key_Down, "6"}, StepCase{1, kMax, "abc", Qt::Key_Up, "2"},
        StepCase{1, kMax, "-5", Qt::Key_Up, "1"}, StepCase{1, 10, "20", Qt::Key_Down, "10"},
        StepCase{-3, 5, "", Qt::Key_Down, "-3"},
        StepCase{std::numeric_limits<int>::min(), kMax, "-2147483648", Qt::Key_Down,
                 "-2147483648"}));

TEST_F(SpinEdit, ButtonsStepOnceWhenReleasedOverThem) {
    spin.Value = 5;
    Press(field->UpButton());
    EXPECT_EQ(spin.Text(), AnsiString("5"));
    Release(field->UpButton());
    EXPECT_EQ(spin.Text(), AnsiString("6"));

    Press(field->DownButton());
    Release(field->DownButton());
    EXPECT_EQ(spin.Text(), AnsiString("5"));

    // Dragged off and let go there: no step.
    Press(field->UpButton());
    MoveOff(field->UpButton());
    Release(field->UpButton(), false);
    EXPECT_EQ(spin.Text(), AnsiString("5"));

    // Off and back on again before letting go: a step.
    Press(field->DownButton());
    // Moving off suspends the press without cancelling it, so coming back before the release makes
    // it count again.
    MoveOff(field->DownButton());
    MoveOn(field->DownButton());
    Release(field->DownButton());
    EXPECT_EQ(spin.Text(), AnsiString("4"));

    // Only the left mouse button works them.
    SendMouse(field->UpButton(), QEvent::MouseButtonPress, QPoint(2, 2), Qt::RightButton,
              Qt::RightButton);
    // Well past the 400 ms of the first repeat, so a right press that had started the timer would
    // show as steps.
    clock->Advance(1000);
    SendMouse(field->UpButton(), QEvent::MouseButtonRelease, QPoint(2, 2), Qt::NoButton,
              Qt::RightButton);
    EXPECT_EQ(spin.Text(), AnsiString("4"));
}

TEST_F(SpinEdit, ButtonsAtTheEndsOfTheRange) {
    spin.Value = kMax;
    Press(field->UpButton());
    Release(field->UpButton());
    EXPECT_EQ(spin.Value, kMax);
    spin.Value = 1;
    Press(field->DownButton());
    Release(field->DownButton());
    EXPECT_EQ(spin.Value, 1);
}

// The checks trace the timing: 10 at the press, 11 at 400 ms, 12 at 500. Three intervals off the
// button bring no step; back on it, the next 100 ms give 13 and 200 more give 15.
TEST_F(SpinEdit, AHeldButtonRepeatsAfter400MsThenEvery100WhilePointedAt) {
    spin.Value = 10;
    QWidget *up = field->UpButton();
    Press(up);
    clock->Advance(399);
    EXPECT_EQ(spin.Value, 10);
    clock->Advance(1);
    EXPECT_EQ(spin.Value, 11);
    clock->Advance(99);
    EXPECT_EQ(spin.Value, 11);
    clock->Advance(1);
    EXPECT_EQ(spin.Value, 12);

    MoveOff(up);
    clock->Advance(300);
    EXPECT_EQ(spin.Value, 12);
    MoveOn(up);
    clock->Advance(100);
    EXPECT_EQ(spin.Value, 13);
    clock->Advance(200);
    EXPECT_EQ(spin.Value, 15);

    // A release over the button adds its own step even after repeats, 15 to 16, and ends the
    // repeating, so the last second changes nothing.
    Release(up);
    EXPECT_EQ(spin.Value, 16);
    clock->Advance(1000);
    EXPECT_EQ(spin.Value, 16);
}

TEST_F(SpinEdit, HeldDownButtonStopsAtTheMinimum) {
    spin.Value = 3;
    Press(field->DownButton());
    // Time for six repeats, at 400 and then at 500 to 900 ms, while two are enough to get from 3
    // to 1; the other four must leave it there.
    clock->Advance(400 + 5 * 100);
    EXPECT_EQ(spin.Value, 1);
    Release(field->DownButton(), false);
    EXPECT_EQ(spin.Value, 1);
}

struct KeyCase {
    Qt::Key key;
    const char8_t *text;
    Qt::KeyboardModifiers modifiers;
    int cursor;
    const char8_t *textAfter;
    int beeps;
};

void PrintTo(const KeyCase &c, std::ostream *out) {
    *out << "key 0x" << std::hex << c.key << std::dec << ", text \""
         << reinterpret_cast<const char *>(c.text) << '"';
}

class Typing : public SpinEdit, public ::testing::WithParamInterface<KeyCase> {};

// Key and text are sent separately, so a case can pair a key with characters it would not normally
// give, such as "a5", or Return with none.
TEST_P(Typing, LetsThroughOnlyWhatTheFilterTakes) {
    const KeyCase &c = GetParam();
    spin.Text = AnsiString("12");
    field->setCursorPosition(c.cursor);
    QTest::sendKeyEvent(QTest::Click, field, c.key, Utf8(c.text), c.modifiers);
    EXPECT_EQ(field->text(), Utf8(c.textAfter));
    EXPECT_EQ(beeps, c.beeps);
}

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
// Qt has no name for this key; such letters carry the Unicode value of their capital, here U+0104.
constexpr auto kPolishA = static_cast<Qt::Key>(0x104);

// ą and € have codes above 127 in Windows-1250 and pass, while ж has no code there and is refused.
// "a5" is judged character by character: the 5 goes in and the a costs one beep. Both Enter keys
// are refused, even without text. Backspace and Delete edit as usual, and Escape and Left leave
// the text alone, without a beep.
INSTANTIATE_TEST_SUITE_P(
    Cases, Typing,
    ::testing::Values(KeyCase{Qt::Key_5, u8"5", kNone, 2, u8"125", 0},
                      KeyCase{Qt::Key_Minus, u8"-", kNone, 0, u8"-12", 0},
                      KeyCase{Qt::Key_Period, u8".", kNone, 2, u8"12.", 0},
                      KeyCase{Qt::Key_Space, u8" ", kNone, 2, u8"12 ", 0},
                      KeyCase{Qt::Key_Exclam, u8"!", kNone, 2, u8"12!", 0},
                      KeyCase{kPolishA, u8"ą", kNone, 2, u8"12ą", 0},
                      KeyCase{Qt::Key_unknown, u8"€", kNone, 2, u8"12€", 0},
                      KeyCase{Qt::Key_A, u8"a", kNone, 2, u8"12", 1},
                      KeyCase{Qt::Key_A, u8"A", Qt::ShiftModifier, 2, u8"12", 1},
                      KeyCase{Qt::Key_Colon, u8":", kNone, 2, u8"12", 1},
                      KeyCase{Qt::Key_AsciiTilde, u8"~", kNone, 2, u8"12", 1},
                      KeyCase{Qt::Key_unknown, u8"ж", kNone, 2, u8"12", 1},
                      KeyCase{Qt::Key_Return, u8"\r", kNone, 2, u8"12", 1},
                      KeyCase{Qt::Key_Enter, u8"\r", Qt::KeypadModifier, 2, u8"12", 1},
                      KeyCase{Qt::Key_Return, u8"", kNone, 2, u8"12", 1},
                      KeyCase{Qt::Key_unknown, u8"a5", kNone, 2, u8"125", 1},
                      KeyCase{Qt::Key_Backspace, u8"\b", kNone, 2, u8"1", 0},
                      KeyCase{Qt::Key_Delete, u8"\x7f", kNone, 0, u8"2", 0},
                      KeyCase{Qt::Key_Escape, u8"\x1b", kNone, 2, u8"12", 0},
                      KeyCase{Qt::Key_Left, u8"", kNone, 2, u8"12", 0}));

TEST_F(SpinEdit, TextFromAnInputMethodPassesTheSameFilter) {
    spin.Text = AnsiString("1");
    QInputMethodEvent composed;
    composed.setCommitString(Utf8(u8"a5ą:"));
    // Two characters are refused here, the a and the colon, yet the commit as a whole beeps once.
    QApplication::sendEvent(field, &composed);
    EXPECT_EQ(field->text(), Utf8(u8"15ą"));
    EXPECT_EQ(beeps, 1);
}

TEST_F(SpinEdit, PasteTakesTextUnfilteredAndLeavingThenReadsIt) {
    ShowActive();
    field->setFocus();
    QApplication::clipboard()->setText(Utf8(u8"x:Zą!"));
    // Selecting all makes the paste replace the text instead of joining it. It also shows that
    // Ctrl+A is not refused as a typed a would be.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->text(), Utf8(u8"x:Zą!"));
    EXPECT_EQ(beeps, 0);
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(spin.Text(), AnsiString("1"));
}

TEST_F(SpinEdit, CutTakesOutTheSelection) {
    spin.Text = AnsiString("123");
    field->setSelection(1, 1);
    QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QString("13"));
    EXPECT_EQ(QApplication::clipboard()->text(), QString("2"));
    EXPECT_EQ(beeps, 0);
}

TEST_F(SpinEdit, EnteringByKeyboardSelectsAllByMouseDoesNot) {
    ShowActive();
    spin.Text = AnsiString("123");
    before.ReadyWidget()->setFocus();
    QTest::keyClick(before.ReadyWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(field->selectedText(), QString("123"));

    QTest::keyClick(field, Qt::Key_Tab);
    QTest::keyClick(after.ReadyWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(field->selectedText(), QString("123"));

    before.ReadyWidget()->setFocus();
    // The focus was put back on `before`, so this click enters the field from outside. It must
    // leave nothing selected, unlike the two ways in by Tab above.
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(4, field->height() / 2));
    ASSERT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(field->selectedText(), QString());
    EXPECT_EQ(spin.Text(), AnsiString("123"));

    // Its buttons take the focus for it, as a click would.
    before.ReadyWidget()->setFocus();
    // The press goes to the button, yet the focus must end up on the field, and the step still
    // happens: 123 to 124.
    Press(field->UpButton());
    Release(field->UpButton());
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(field->selectedText(), QString());
    EXPECT_EQ(spin.Text(), AnsiString("124"));
}

// Keys straight to the widget: a disabled one takes none.
void SendKey(QWidget *widget, Qt::Key key, const QString &text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
}

TEST_F(SpinEdit, DisabledNothingChangesIt) {
    spin.Value = 5;
    spin.Enabled = false;
    SendKey(field, Qt::Key_7, "7");
    SendKey(field, Qt::Key_Up, QString());
    SendKey(field, Qt::Key_Down, QString());
    // Both buttons get the whole sequence, with a second between press and release, so that
    // neither a repeat nor the step on release may get through.
    for (QWidget *button : {field->UpButton(), field->DownButton()}) {
        Press(button);
        clock->Advance(1000);
        Release(button);
    }
    EXPECT_EQ(spin.Text(), AnsiString("5"));
    EXPECT_EQ(beeps, 0);
}

TEST_F(SpinEdit, DisablingLetsGoOfAHeldButton) {
    spin.Value = 5;
    Press(field->UpButton());
    // The hold must be forgotten, not suspended: once the field is enabled again, neither the
    // clock nor a release over the button may step.
    spin.Enabled = false;
    clock->Advance(1000);
    spin.Enabled = true;
    clock->Advance(1000);
    Release(field->UpButton());
    EXPECT_EQ(spin.Text(), AnsiString("5"));
}

// ---- What screen readers get ---------------------------------------------------

class SpinScreenReader : public SpinEdit {
  protected:
    // Qt keeps the interface it makes for a widget and hands out the same one again, so callers
    // must not delete it.
    QAccessibleInterface *Accessible() const {
        return QAccessible::queryAccessibleInterface(field);
    }
    QAccessibleValueInterface *Value() const { return Accessible()->valueInterface(); }
    QAccessibleTextInterface *Text() const { return Accessible()->textInterface(); }
};

struct ShownCase {
    const char *text;
    int value;
};

void PrintTo(const ShownCase &c, std::ostream *out) {
    *out << '"' << c.text << '"';
}

class ValueShown : public SpinScreenReader, public ::testing::WithParamInterface<ShownCase> {};

// The number as reading would take it, and a question changes nothing: a
// text that is no number stays until the field is left.
TEST_P(ValueShown, IsWhatReadingGivesAndLeavesTheText) {
    spin.Text = AnsiString(GetParam().text);
    ASSERT_NE(Value(), nullptr);
    // Asked through the accessible interface, because reading spin.Value would itself turn "abc"
    // into "1" and spoil the check on the text below.
    EXPECT_EQ(Value()->currentValue().toInt(), GetParam().value);
    EXPECT_EQ(Accessible()->text(QAccessible::Value), QString(GetParam().text));
    EXPECT_EQ(spin.Text(), AnsiString(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Cases, ValueShown,
                         ::testing::Values(ShownCase{"1", 1}, ShownCase{"$10", 16},
                                           ShownCase{" 007", 7}, ShownCase{"-5", -5},
                                           ShownCase{"abc", 1}, ShownCase{"", 1},
                                           ShownCase{"2147483647", kMax}));

TEST_F(SpinScreenReader, IsASpinButtonWithTheRangeAndAStepOfOne) {
    spin.MinValue = 3;
    spin.MaxValue = 40;
    EXPECT_EQ(Accessible()->role(), QAccessible::SpinBox);
    ASSERT_NE(Value(), nullptr);
    EXPECT_EQ(Value()->minimumValue().toInt(), 3);
    EXPECT_EQ(Value()->maximumValue().toInt(), 40);
    EXPECT_EQ(Value()->minimumStepSize().toInt(), 1);
    EXPECT_TRUE(Accessible()->state().editable);
}

// A value set by a screen reader is kept within the range and written as
// decimal text; while the field is disabled it changes nothing.
TEST_F(SpinScreenReader, SettingTheValueKeepsTheRange) {
    spin.MaxValue = 100;
    // 6.6 is rounded to 7, 0 and -3 are raised to the minimum of 1, and 1e12, far beyond int, has
    // to end at 100 instead of wrapping. Text that holds a number is taken like the number.
    const struct {
        QVariant wanted;
        const char *text;
    } rows[] = {{7, "7"}, {6.6, "7"}, {0, "1"}, {-3, "1"}, {1e12, "100"}, {QString("12"), "12"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.wanted.toString().toStdString());
        spin.Text = AnsiString("50");
        Value()->setCurrentValue(row.wanted);
        EXPECT_EQ(spin.Text(), AnsiString(row.text));
    }
    // The 12 is left from the last row, and the 9 must not replace it.
    spin.Enabled = false;
    Value()->setCurrentValue(9);
    EXPECT_EQ(spin.Text(), AnsiString("12"));
}

TEST_F(SpinScreenReader, ReadsTheTextWithItsCursorAndSelection) {
    spin.Text = AnsiString("12 34");
    QAccessibleTextInterface *text = Text();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), 5);
    // Offsets count from 0 and the end is exclusive, so 1 to 4 is "2 3". An end past the text,
    // like the 99 below, is cut to its length.
    EXPECT_EQ(text->text(1, 4), QString("2 3"));
    EXPECT_EQ(text->text(3, 99), QString("34"));
    int start = -1;
    int end = -1;
    EXPECT_EQ(text->textAtOffset(4, QAccessible::WordBoundary, &start, &end), QString("34"));
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 5);
    EXPECT_EQ(text->textAtOffset(0, QAccessible::CharBoundary, &start, &end), QString("1"));

    // Set through the interface and read back from the widget as well, which shows that both work
    // on the same cursor and selection.
    text->setCursorPosition(2);
    EXPECT_EQ(field->cursorPosition(), 2);
    EXPECT_EQ(text->cursorPosition(), 2);
    EXPECT_EQ(text->selectionCount(), 0);
    text->setSelection(0, 1, 4);
    EXPECT_EQ(field->selectedText(), QString("2 3"));
    ASSERT_EQ(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 4);
    text->removeSelection(0);
    EXPECT_FALSE(field->hasSelectedText());
}

TEST_F(SpinScreenReader, CharactersStandWhereTheyAreDrawn) {
    ShowActive();
    spin.Text = AnsiString("12345");
    QAccessibleTextInterface *text = Text();
    // These rectangles are in screen coordinates, hence the mapping back before comparing with the
    // field's own area.
    const QRect first = text->characterRect(0);
    const QRect third = text->characterRect(2);
    EXPECT_GT(first.width(), 0);
    EXPECT_GT(third.left(), first.right());
    EXPECT_TRUE(field->rect().contains(field->mapFromGlobal(third.center())));
    EXPECT_EQ(text->offsetAtPoint(third.center()), 2);
    EXPECT_EQ(text->characterRect(5), QRect());
}

// What a screen reader writes goes in as a paste does: past the typing
// filter, which only keys pass; never into a disabled field.
TEST_F(SpinScreenReader, EditsGoInAsAPasteDoes) {
    QAccessibleEditableTextInterface *editable = Accessible()->editableTextInterface();
    ASSERT_NE(editable, nullptr);
    spin.Text = AnsiString("123");
    // Typed on the keyboard, both the a and the colon would be refused with a beep.
    editable->insertText(1, "a:");
    EXPECT_EQ(spin.Text(), AnsiString("1a:23"));
    editable->deleteText(1, 3);
    EXPECT_EQ(spin.Text(), AnsiString("123"));
    editable->replaceText(0, 3, "$10");
    EXPECT_EQ(spin.Text(), AnsiString("$10"));
    EXPECT_EQ(Value()->currentValue().toInt(), 16);
    EXPECT_EQ(beeps, 0);
    spin.Enabled = false;
    editable->insertText(0, "9");
    EXPECT_EQ(spin.Text(), AnsiString("$10"));
}

} // namespace
