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

// `app` is the first member because Qt needs it before the controls and until they are gone. The
// fixture itself does not show the window: each test decides when that happens and what is set
// before it.
class WidgetsWhenSeen : public ::testing::Test {
  protected:
    WidgetsWhenSeen() {
        form.SetBounds(100, 100, 320, 240);
        for (TControl *control : std::initializer_list<TControl *>{&first, &hidden, &spin, &last})
            control->SetParent(&form);
        box.SetParent(&form);
        // The label sits in the box, not directly in the form, so it shows that nested controls
        // are finished too.
        label.SetParent(&box);
        first.SetBounds(8, 8, 80, 25);
        hidden.SetBounds(8, 40, 121, 21);
        spin.SetBounds(8, 72, 121, 21);
        last.SetBounds(8, 104, 80, 25);
        box.SetBounds(150, 8, 160, 100);
        label.SetBounds(8, 20, 10, 10);
        // The tab order is the same as the order of SetParent above; the tests check the tab chain
        // and the stacking separately against it.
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
        // WidgetSoFar does not make a widget, so the window's must exist already; the tests call
        // this after showing the form. The focus chain is a ring, and the walk ends when it comes
        // back to the window.
        QWidget *window = form.WidgetSoFar();
        for (QWidget *w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain())
            if (w->isVisible() && (w->focusPolicy() & Qt::TabFocus))
                chain.push_back(w);
        return chain;
    }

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
    // There is no line edit yet, neither for the hidden field nor for the spin field, though both
    // have been given their contents.
    EXPECT_TRUE(form.ReadyWidget()->findChildren<QLineEdit *>().isEmpty());
    EXPECT_EQ(label.Width, 10) << "fitted before it is seen";

    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.ReadyWidget()));
    auto *field = dynamic_cast<SpinWidget *>(spin.ReadyWidget());
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(field->geometry(), QRect(8, 72, 121, 21));
    EXPECT_EQ(field->text(), QString("7"));
    EXPECT_EQ(spin.MinValue, 5);
    EXPECT_EQ(spin.MaxValue, 9);
    EXPECT_EQ(static_cast<QGroupBox *>(box.ReadyWidget())->title(), QString(" Logo "));
    // By now the label has been fitted to its caption, having kept its width of 10 until the
    // window was shown.
    EXPECT_EQ(label.ReadyWidget()->size(), label.ReadyWidget()->sizeHint());
    EXPECT_EQ(static_cast<QLabel *>(label.ReadyWidget())->text(), Utf8(u8"Wpisz liczbę"));
    // The hidden field is still a stand-in that holds its text.
    EXPECT_TRUE(hidden.WidgetPending());
    // The one line edit found is the spin field's.
    EXPECT_EQ(form.ReadyWidget()->findChildren<QLineEdit *>().size(), 1);
    EXPECT_EQ(hidden.Text(), AnsiString("ukryty"));
    EXPECT_EQ(TabChain(), (std::vector<QWidget *>{first.ReadyWidget(), field, last.ReadyWidget()}));
}

TEST_F(WidgetsWhenSeen, AHiddenFieldShownLaterTakesItsPlaceAndState) {
    TFont bold = hidden.GetFont();
    bold.Bold = true;
    hidden.SetFont(bold);
    hidden.Enabled = false;
    hidden.TabStop = false;
    hidden.SetAccessibleName("Pole");
    hidden.SetAccessibleDescription("Opis pola");
    // The length of 12 takes in the zero byte and the "reszta" after it; the line edit is expected
    // to show the part before the zero, "nazwa".
    hidden.Text = AnsiString("nazwa\0reszta", 12);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.ReadyWidget()));
    const qsizetype children = form.ReadyWidget()->children().size();

    hidden.Visible = true;
    ASSERT_FALSE(hidden.WidgetPending());
    auto *edit = qobject_cast<QLineEdit *>(hidden.ReadyWidget());
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->text(), QString("nazwa"));
    EXPECT_EQ(edit->geometry(), QRect(8, 40, 121, 21));
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_TRUE(edit->font().bold());
    // Without TabStop the field can still take the focus by a click, but Tab passes it by.
    EXPECT_EQ(edit->focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(edit->accessibleName(), QString("Pole"));
    EXPECT_EQ(edit->accessibleDescription(), QString("Opis pola"));
    // Stacked where the stand-in was, which is gone.
    const QObjectList stack = form.ReadyWidget()->children();
    EXPECT_EQ(stack.size(), children);
    // Qt puts a new child last, on top of the others, so the line edit has to be moved to stand
    // between `first` and `spin`.
    EXPECT_EQ(stack.indexOf(edit), stack.indexOf(first.ReadyWidget()) + 1);
    EXPECT_EQ(stack.indexOf(spin.ReadyWidget()), stack.indexOf(edit) + 1);

    // TabChain leaves out widgets without Qt::TabFocus, so TabStop has to be on again before the
    // field's place in the chain can be checked.
    hidden.Enabled = true;
    hidden.TabStop = true;
    EXPECT_EQ(TabChain(), (std::vector<QWidget *>{first.ReadyWidget(), edit, spin.ReadyWidget(),
                                                  last.ReadyWidget()}));
    // From here on the widget holds the text: what is written into it is what Text gives.
    edit->setText("wpisane");
    EXPECT_EQ(hidden.Text(), AnsiString("wpisane"));
}

TEST_F(WidgetsWhenSeen, AWindowMadeVisibleFinishesThemToo) {
    spin.Value = 4;
    // Setting Visible must do the same as Show. No wait follows, so the widgets have to be
    // finished when the assignment returns.
    form.Visible = true;
    EXPECT_FALSE(spin.WidgetPending());
    EXPECT_FALSE(box.WidgetPending());
    EXPECT_TRUE(hidden.WidgetPending());
    EXPECT_EQ(form.ReadyWidget()->findChildren<QLineEdit *>().size(), 1);
    EXPECT_EQ(spin.Text(), AnsiString("4"));
}

TEST_F(WidgetsWhenSeen, AskingForTheWidgetFinishesItInAWindowNotShown) {
    spin.Value = 3;
    hidden.Text = "tekst";
    // Asking makes the widget at once, with what was set until then; it does not make a hidden
    // control visible, as the check on GetVisible below confirms.
    EXPECT_EQ(dynamic_cast<SpinWidget *>(spin.ReadyWidget())->text(), QString("3"));
    ASSERT_NE(qobject_cast<QLineEdit *>(hidden.ReadyWidget()), nullptr);
    EXPECT_FALSE(hidden.GetVisible());
    EXPECT_EQ(hidden.Text(), AnsiString("tekst"));
    // Set between making the widget and showing it, so it has to reach the line edit that already
    // exists.
    hidden.Text = "potem";
    hidden.Visible = true;
    EXPECT_EQ(static_cast<QLineEdit *>(hidden.ReadyWidget())->text(), QString("potem"));
}

// What a control put off answers, read through a const control: the same
// before its widget is made as after, and reading makes nothing.
class ConstReads;

// One row of the table: `set` prepares the controls, `control` picks the one whose widget is
// watched, and `read` asks through const getters for the `expected` answer, which is the same
// before and after the widget is made. Lambdas without captures convert to these plain function
// pointers.
struct ConstRead {
    const char *name;
    void (*set)(ConstReads &);
    TControl &(*control)(ConstReads &);
    AnsiString (*read)(const ConstReads &);
    AnsiString expected;
};

class ConstReads : public WidgetsWhenSeen, public ::testing::WithParamInterface<ConstRead> {
  public:
    // A member, so that the lambdas in it may reach the fixture's protected controls; public and
    // static, because the suite is instantiated outside the class and without an object.
    static const std::vector<ConstRead> &Rows();
};

void PrintTo(const ConstRead &row, std::ostream *out) {
    *out << row.name;
}

AnsiString Number(int value) {
    return AnsiString(std::to_string(value));
}

const std::vector<ConstRead> &ConstReads::Rows() {
    auto edit = [](ConstReads &f) -> TControl & { return f.hidden; };
    auto spin = [](ConstReads &f) -> TControl & { return f.spin; };
    auto box = [](ConstReads &f) -> TControl & { return f.box; };
    auto editText = [](const ConstReads &f) { return f.hidden.GetText(); };
    auto spinReads = [](const ConstReads &f) {
        return Number(f.spin.GetMinValue()) + ".." + Number(f.spin.GetMaxValue()) + " " +
               f.spin.GetText();
    };
    auto boxCaption = [](const ConstReads &f) { return f.box.GetCaption(); };
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<ConstRead> rows = {
        {"EditUnset", [](ConstReads &) {}, edit, editText, ""},
        {"HiddenEdit", [](ConstReads &f) { f.hidden.SetText("ukryty"); }, edit, editText, "ukryty"},
        // Made while it is to be shown, its line edit holds the text from then on.
        {"EditToBeShown",
         [](ConstReads &f) {
             // The 12 bytes are "pole\xB9", a zero and "reszta". The answer must already stop at
             // the zero before the widget is made, since the line edit's text will.
             f.hidden.SetVisible(true);
             f.hidden.SetText(AnsiString("pole\xB9\0reszta", 12));
         },
         edit, editText, "pole\xB9"},
        {"SpinUnset", [](ConstReads &) {}, spin, spinReads, "1..2147483647 1"},
        {"SpinHeld",
         [](ConstReads &f) {
             f.spin.SetMinValue(5);
             f.spin.SetMaxValue(9);
             f.spin.SetValue(7);
         },
         spin, spinReads, "5..9 7"},
        // The text starts as the first minimum, not as the one given.
        {"SpinMinimumAlone", [](ConstReads &f) { f.spin.SetMinValue(5); }, spin, spinReads,
         "5..2147483647 1"},
        {"SpinNegative",
         [](ConstReads &f) {
             f.spin.SetMinValue(-10);
             f.spin.SetValue(-3);
         },
         spin, spinReads, "-10..2147483647 -3"},
        {"SpinPlaceAndState", [](ConstReads &f) { f.spin.SetEnabled(false); }, spin,
         [](const ConstReads &f) {
             // "shown" is the control's own setting here; the form has not been shown.
             const TControl &c = f.spin;
             return Number(c.GetLeft()) + "," + Number(c.GetTop()) + " " + Number(c.GetWidth()) +
                    "x" + Number(c.GetHeight()) + (c.GetEnabled() ? " on" : " off") +
                    (c.GetVisible() ? " shown" : " hidden");
         },
         "8,72 121x21 off shown"},
        {"BoxUnset", [](ConstReads &) {}, box, boxCaption, ""},
        {"BoxCaption", [](ConstReads &f) { f.box.SetCaption(" Logo Firmy "); }, box, boxCaption,
         " Logo Firmy "},
        // Characters the code page lacks come back from the title as '?'.
        {"BoxCaptionOutsideTheCodePage",
         [](ConstReads &f) { f.box.SetCaption(AnsiString::FromExact(u"Логотип")); }, box,
         boxCaption, "???????"},
        {"LabelCaption", [](ConstReads &f) { f.label.SetCaption("Wpisz liczb\xEA"); },
         [](ConstReads &f) -> TControl & { return f.label; },
         [](const ConstReads &f) { return f.label.GetCaption(); }, "Wpisz liczb\xEA"},
    };
    return rows;
}

TEST_P(ConstReads, AnswerAsTheMadeWidgetWillAndMakeNothing) {
    const ConstRead &row = GetParam();
    row.set(*this);
    TControl &control = row.control(*this);
    // The order of the steps is the test: setting must not have made the widget, and neither may
    // the read that follows. Then the widget is made, and the same read has to give the same
    // answer from it.
    ASSERT_TRUE(control.WidgetPending());
    EXPECT_EQ(row.read(*this), row.expected) << "before the widget is made";
    EXPECT_TRUE(control.WidgetPending()) << "made by reading";
    EXPECT_EQ(control.WidgetSoFar(), nullptr);

    ASSERT_NE(control.ReadyWidget(), nullptr);
    EXPECT_EQ(control.WidgetSoFar(), control.ReadyWidget());
    EXPECT_EQ(row.read(*this), row.expected) << "once it is made";
}

// The row's name becomes part of the test's name, so it has to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(PutOff, ConstReads, ::testing::ValuesIn(ConstReads::Rows()),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
