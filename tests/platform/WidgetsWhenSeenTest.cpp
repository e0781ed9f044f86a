// SPDX-License-Identifier: GPL-3.0-or-later

// Controls whose widgets lay out text (and so load the fonts) finish them
// only when their window is shown, or when a hidden one is shown later:
// what was set on them before, and their place among the others, carries
// over.
#include "Qt.h"
#include "TestApplication.h"
#include "platform/TForm.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TCSpinEdit.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TGroupBox.h"
#include "platform/controls/TLabel.h"
#include "platform/qt/SpinWidget.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class WidgetsWhenSeen : public ::testing::Test {
  protected:
    WidgetsWhenSeen() {
        form.SetBounds(100, 100, 320, 240);
        // The order of this list is the stacking order that a later test reads back from the
        // form's children.
        for (TControl *control : std::initializer_list<TControl *>{&first, &hidden, &spin, &last})
            control->SetParent(&form);
        box.SetParent(&form);
        label.SetParent(&box);
        first.SetBounds(8, 8, 80, 25);
        hidden.SetBounds(8, 40, 121, 21);
        spin.SetBounds(8, 72, 121, 21);
        last.SetBounds(8, 104, 80, 25);
        box.SetBounds(150, 8, 160, 100);
        label.SetBounds(8, 20, 10, 10);
        // The hidden field is placed between first and spin, so that its neighbours show whether
        // it comes into its own place later.
        first.TabOrder = 0;
        hidden.TabOrder = 1;
        spin.TabOrder = 2;
        last.TabOrder = 3;
        hidden.Visible = false;
    }

    // The widgets that take the focus from the window's, in the order Tab
    // visits them.
    std::vector<QWidget *> TabChain() const {
        std::vector<QWidget *> chain;
        QWidget *window = form.Widget();
        // Qt's focus chain is a ring, so the walk ends when it is back at the window. Widgets on a
        // form not yet shown are not visible, which leaves the result empty until then.
        for (QWidget *w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain())
            if (w->isVisible() && (w->focusPolicy() & Qt::TabFocus))
                chain.push_back(w);
        return chain;
    }

    // Declared first because members are built in order and destroyed in reverse: Qt needs its
    // application object before the first widget and until the last one is gone.
    TestApplication app;
    TForm form{nullptr};
    TButton first{&form};
    TEdit hidden{&form};
    TCSpinEdit spin{&form};
    TButton last{&form};
    TGroupBox box{&form};
    TLabel label{&form};
};

TEST_F(WidgetsWhenSeen, WaitUntilTheWindowIsShownAndKeepWhatWasSetOnThem) {
    spin.MinValue = 5;
    spin.MaxValue = 9;
    spin.Value = 7;
    box.Caption = " Logo ";
    label.Caption = "Wpisz liczb\xEA";
    hidden.Text = "ukryty";
    // Asking the form for its widget does not finish the controls on it. The spin field is a
    // QLineEdit once finished, so it would be found here.
    EXPECT_TRUE(form.Widget()->findChildren<QLineEdit *>().isEmpty());
    EXPECT_EQ(label.Width, 10) << "fitted before it is seen";

    form.Show();
    // The window system shows windows in its own time, so wait before looking at what is on the
    // screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
    auto *field = dynamic_cast<SpinWidget *>(spin.Widget());
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(field->geometry(), QRect(8, 72, 121, 21));
    EXPECT_EQ(field->text(), QString("7"));
    EXPECT_EQ(spin.MinValue, 5);
    EXPECT_EQ(spin.MaxValue, 9);
    EXPECT_EQ(static_cast<QGroupBox *>(box.Widget())->title(), QString(" Logo "));
    // The width of 10 from the fixture has given way to the size of the text.
    EXPECT_EQ(label.Widget()->size(), label.Widget()->sizeHint());
    EXPECT_EQ(static_cast<QLabel *>(label.Widget())->text(), Utf8(u8"Wpisz liczbę"));
    // The hidden field is still a stand-in that holds its text.
    EXPECT_TRUE(hidden.WidgetPending());
    // The one line edit is the spin field's. Calling hidden.Widget() here would finish the hidden
    // field and spoil the check.
    EXPECT_EQ(form.Widget()->findChildren<QLineEdit *>().size(), 1);
    EXPECT_EQ(hidden.Text(), AnsiString("ukryty"));
    EXPECT_EQ(TabChain(), (std::vector<QWidget *>{first.Widget(), field, last.Widget()}));
}

TEST_F(WidgetsWhenSeen, AHiddenFieldShownLaterTakesItsPlaceAndState) {
    // The font is changed in a copy and handed back with SetFont.
    TFont bold = hidden.GetFont();
    bold.Bold = true;
    hidden.SetFont(bold);
    hidden.Enabled = false;
    hidden.TabStop = false;
    hidden.SetAccessibleName("Pole");
    hidden.SetAccessibleDescription("Opis pola");
    // The length 12 counts the NUL: 5 + 1 + 6. The finished field shows the text up to the NUL,
    // "nazwa".
    hidden.Text = AnsiString("nazwa\0reszta", 12);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
    const qsizetype children = form.Widget()->children().size();

    hidden.Visible = true;
    ASSERT_FALSE(hidden.WidgetPending());
    auto *edit = qobject_cast<QLineEdit *>(hidden.Widget());
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->text(), QString("nazwa"));
    EXPECT_EQ(edit->geometry(), QRect(8, 40, 121, 21));
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_TRUE(edit->font().bold());
    // With TabStop off the field still takes the focus from a click, but Tab passes it by.
    EXPECT_EQ(edit->focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(edit->accessibleName(), QString("Pole"));
    EXPECT_EQ(edit->accessibleDescription(), QString("Opis pola"));
    // Stacked where the stand-in was, which is gone.
    const QObjectList stack = form.Widget()->children();
    EXPECT_EQ(stack.size(), children);
    EXPECT_EQ(stack.indexOf(edit), stack.indexOf(first.Widget()) + 1);
    EXPECT_EQ(stack.indexOf(spin.Widget()), stack.indexOf(edit) + 1);

    hidden.Enabled = true;
    // Gives the field its Tab focus back; without that TabChain would leave it out.
    hidden.TabStop = true;
    EXPECT_EQ(TabChain(),
              (std::vector<QWidget *>{first.Widget(), edit, spin.Widget(), last.Widget()}));
    // Written to the widget directly, as typing would, to show that the control now reads its text
    // from there.
    edit->setText("wpisane");
    EXPECT_EQ(hidden.Text(), AnsiString("wpisane"));
}

TEST_F(WidgetsWhenSeen, AWindowMadeVisibleFinishesThemToo) {
    spin.Value = 4;
    // Setting Visible finishes the widgets just as Show() does, and again leaves the hidden field
    // pending.
    form.Visible = true;
    EXPECT_FALSE(spin.WidgetPending());
    EXPECT_FALSE(box.WidgetPending());
    EXPECT_TRUE(hidden.WidgetPending());
    EXPECT_EQ(form.Widget()->findChildren<QLineEdit *>().size(), 1);
    EXPECT_EQ(spin.Text(), AnsiString("4"));
}

TEST_F(WidgetsWhenSeen, AskingForTheWidgetFinishesItInAWindowNotShown) {
    spin.Value = 3;
    hidden.Text = "tekst";
    // The form is not shown in this test, so it is the call to Widget() that finishes the field.
    EXPECT_EQ(dynamic_cast<SpinWidget *>(spin.Widget())->text(), QString("3"));
    ASSERT_NE(qobject_cast<QLineEdit *>(hidden.Widget()), nullptr);
    // Finishing the widget does not make the control visible.
    EXPECT_FALSE(hidden.GetVisible());
    EXPECT_EQ(hidden.Text(), AnsiString("tekst"));
    // Set between finishing and showing: the text must reach the real widget and not be
    // overwritten by the earlier one.
    hidden.Text = "potem";
    hidden.Visible = true;
    EXPECT_EQ(static_cast<QLineEdit *>(hidden.Widget())->text(), QString("potem"));
}

} // namespace
