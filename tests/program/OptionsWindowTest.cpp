// SPDX-License-Identifier: GPL-3.0-or-later

#include "List.h"
#include "ProgramWindows.h"
#include "Pytanko.h"
#include "TempFolder.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QTest>
#include <typeinfo>

namespace {

using OptionsWindow = ProgramWindows;

TEST_F(OptionsWindow, ControlsAreWhereTheLayoutPutsThem) {
    // Expected state of one control. As in the main window's test, kind is compared with the exact
    // class, so a derived class would fail.
    struct Row {
        const char *name;
        const std::type_info &kind;
        int left, top, width, height;
        const char8_t *caption;
    };
    const Row rows[] = {
        // Labels take the size of their text in the font on this machine.
        {"Label1", typeid(TLabel), 8, 8, -1, -1,
         u8"Wpisz liczbę od której mam zacząć odlicznie : "},
        {"Label2", typeid(TLabel), 8, 72, -1, -1, u8"Zarządznie listą"},
        {"CSpinEdit1", typeid(TCSpinEdit), 48, 32, 121, 22, u8"1"},
        {"Button1", typeid(TButton), 8, 152, 75, 25, u8"OK"},
        {"RadioButton1", typeid(TRadioButton), 32, 96, 113, 17, u8"Wyczyść listę"},
        {"RadioButton2", typeid(TRadioButton), 32, 120, 169, 17, u8"Dopisz do końca istniejącej"},
        {"Button2", typeid(TButton), 144, 152, 75, 25, u8"Anuluj"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        auto *control = dynamic_cast<TControl *>(Form3->FindComponent(row.name));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(typeid(*control), row.kind);
        EXPECT_EQ(control->Left, row.left);
        EXPECT_EQ(control->Top, row.top);
        // The caption goes along with the size because the label rows hold -1 instead of a width
        // and height: their size depends on the text and the font.
        ExpectSize(control, row.width, row.height, row.caption);
        AnsiString caption;
        // The kinds keep their text in different members, so the cast that succeeds decides which
        // one is read. A control of none of these kinds leaves caption empty, and since no row
        // expects an empty text, the comparison then fails.
        if (auto *label = dynamic_cast<TLabel *>(control))
            caption = label->Caption;
        else if (auto *button = dynamic_cast<TButton *>(control))
            caption = button->Caption;
        else if (auto *radio = dynamic_cast<TRadioButton *>(control))
            caption = radio->Caption;
        else if (auto *spin = dynamic_cast<TCSpinEdit *>(control))
            caption = spin->Text;
        EXPECT_EQ(caption, AnsiString(row.caption));
    }
    EXPECT_TRUE(Form3->Label2->GetFont().Bold);
    EXPECT_FALSE(Form3->Label1->GetFont().Bold);
    EXPECT_TRUE(Form3->RadioButton1->Checked);
    EXPECT_FALSE(Form3->RadioButton2->Checked);
    // The field accepts 1 up to 2147483647, the largest value of a 32-bit int.
    EXPECT_EQ(Form3->CSpinEdit1->MinValue, 1);
    EXPECT_EQ(Form3->CSpinEdit1->MaxValue, 2147483647);
    EXPECT_EQ(Form3->Caption(), AnsiString("Opcje konwertowania"));
    EXPECT_EQ(Form3->Width, 236);
    EXPECT_EQ(Form3->Height, 216);
}

TEST_F(OptionsWindow, IsCentredAtTheFirstShowingAndKeepsItsPlaceAfter) {
    // The button is disabled until there is something to convert, so the test enables it to open
    // the options without loading a playlist.
    Form1->Button2->Enabled = true;
    Form1->Button2->Click();
    const QRect screen = QApplication::primaryScreen()->geometry();
    EXPECT_EQ(Form3->Left, (screen.width() - 236) / 2);
    // The window is moved, hidden by Cancel and opened again. Centring it a second time would undo
    // the 20.
    Form3->Left = 20;
    Form3->Button2->Click(); // Cancel
    EXPECT_FALSE(Form3->Visible);
    Form1->Button2->Click();
    EXPECT_EQ(Form3->Left, 20);
}

TEST_F(OptionsWindow, AppendIsOfferedOnlyWhenTheListHoldsText) {
    ShowActive(Form1);
    ShowActive(Form3);
    EXPECT_FALSE(Form3->RadioButton2->Enabled);
    EXPECT_TRUE(Form3->RadioButton1->Checked);
    EXPECT_TRUE(Form3->CSpinEdit1->Enabled);
    EXPECT_EQ(Form3->CSpinEdit1->Text(), AnsiString("1"));

    // Back to the main window, a list appears, back to the options.
    ShowActive(Form1);
    Form1->Memo2->Lines->Text = "1. a\r\n";
    // Form3 has to become active again before the check, since its activation is when it looks
    // whether Memo2 holds text.
    ShowActive(Form3);
    EXPECT_TRUE(Form3->RadioButton2->Enabled);
}

TEST_F(OptionsWindow, ActivationNeverChangesTheChoice) {
    // With text in the list the append option is enabled, which the mouse click below needs.
    Form1->Memo2->Lines->Text = "1. a\r\n";
    ShowActive(Form1);
    ShowActive(Form3);
    QTest::mouseClick(Form3->RadioButton2->ReadyWidget(), Qt::LeftButton);
    EXPECT_TRUE(Form3->RadioButton2->Checked);
    // Numbers are not chosen freely when appending, so picking this option turns the start field
    // off, and picking the other one turns it back on.
    EXPECT_FALSE(Form3->CSpinEdit1->Enabled);
    Form1->Memo2->Lines->Text = "";
    ShowActive(Form1);
    ShowActive(Form3);
    EXPECT_FALSE(Form3->RadioButton2->Enabled); // disabled, yet still the choice
    EXPECT_TRUE(Form3->RadioButton2->Checked);
    EXPECT_FALSE(Form3->CSpinEdit1->Enabled);
    QTest::mouseClick(Form3->RadioButton1->ReadyWidget(), Qt::LeftButton);
    EXPECT_TRUE(Form3->RadioButton1->Checked);
    EXPECT_TRUE(Form3->CSpinEdit1->Enabled);
}

TEST_F(OptionsWindow, OptionsAreOneGroupAndOnlyTheCheckedOneIsATabStop) {
    // RadioButton2 must be enabled here. Otherwise Tab would skip it for being disabled and the
    // test would prove nothing about the tab stop.
    Form1->Memo2->Lines->Text = "1. a\r\n";
    ShowActive(Form1);
    ShowActive(Form3);
    // The spin edit may hand its focus to an inner widget. focusWidget() reports the widget that
    // really holds it, so the proxy is compared if there is one.
    EXPECT_EQ(QApplication::focusWidget(), Form3->CSpinEdit1->ReadyWidget()->focusProxy()
                                               ? Form3->CSpinEdit1->ReadyWidget()->focusProxy()
                                               : Form3->CSpinEdit1->ReadyWidget());
    Form3->Button1->ReadyWidget()->setFocus();
    // From OK, Tab reaches the checked RadioButton1 and then Cancel, passing over RadioButton2
    // although it is enabled.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Form3->RadioButton1->ReadyWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Form3->Button2->ReadyWidget());
    // Choosing the other option by keyboard moves the tab stop with it.
    Form3->RadioButton1->ReadyWidget()->setFocus();
    // An arrow key inside the group both moves the focus and checks the option it lands on, and
    // the start field follows as it does after a mouse click.
    QTest::keyClick(Form3->RadioButton1->ReadyWidget(), Qt::Key_Down);
    EXPECT_TRUE(Form3->RadioButton2->Checked);
    EXPECT_FALSE(Form3->RadioButton1->Checked);
    EXPECT_FALSE(Form3->CSpinEdit1->Enabled);
    Form3->Button1->ReadyWidget()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Form3->RadioButton2->ReadyWidget());
}

TEST_F(OptionsWindow, ClickOnTheCheckedOptionRunsNothing) {
    ShowActive(Form1);
    ShowActive(Form3);
    // The field is put into a state that disagrees with the checked option, so it would show if
    // the click handler ran.
    Form3->CSpinEdit1->Enabled = false; // RadioButton1Click would enable it
    QTest::mouseClick(Form3->RadioButton1->ReadyWidget(), Qt::LeftButton);
    EXPECT_TRUE(Form3->RadioButton1->Checked);
    EXPECT_FALSE(Form3->CSpinEdit1->Enabled);
}

TEST_F(OptionsWindow, KeepsItsStateAfterAnAppendConversionAndTheCloseBoxHidesIt) {
    Form1->Memo2->Lines->Text = "1. a\r\n";
    ShowActive(Form1);
    ShowActive(Form3);
    QTest::mouseClick(Form3->RadioButton2->ReadyWidget(), Qt::LeftButton);
    // Closing the widget takes the same way as the close box. It must hide the window without
    // ending the program, and the choice made before must still be there at the next showing.
    Form3->ReadyWidget()->close();
    EXPECT_FALSE(Form3->Visible);
    EXPECT_FALSE(app->Terminated);
    Form3->Show();
    EXPECT_TRUE(Form3->Visible);
    EXPECT_TRUE(Form3->RadioButton2->Checked);
    EXPECT_FALSE(Form3->CSpinEdit1->Enabled);
}

TEST_F(OptionsWindow, OkReceivesTheValueAfterTheFieldIsLeft) {
    TempFolder folder;
    // The queued answer stands in for the file the user would pick, so Button1 loads this playlist
    // without opening a dialog.
    dialogs.answers.push_back(AnsiString(folder.Write("list.m3u", "C:\\a.mp3\n")));
    Form1->Button1->Click();
    // -5 lies below the smallest value and becomes 1. $10 is hexadecimal and becomes 16. The
    // second list holds just its own entry because clearing the list is the option checked from
    // the start.
    for (const auto &[typed, list] : {std::pair{"-5", "1. a\r\n"}, std::pair{"$10", "16. a\r\n"}}) {
        ShowActive(Form1);
        Form1->Button2->Click();
        ASSERT_TRUE(
            QTest::qWaitFor([] { return QApplication::activeWindow() == Form3->ReadyWidget(); }));
        QWidget *field = Form3->CSpinEdit1->ReadyWidget()->focusProxy();
        if (!field)
            field = Form3->CSpinEdit1->ReadyWidget();
        field->setFocus(Qt::TabFocusReason);
        // Everything in the field is selected first, so the typed text replaces the old number
        // instead of being added to it.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, typed);
        // This is a real mouse click and not a call of Click(), so the focus leaves the field as
        // it would for a user and the typed text is turned into a number before OK reads it.
        QTest::mouseClick(Form3->Button1->ReadyWidget(), Qt::LeftButton);
        EXPECT_EQ(Form1->Memo2->Lines->Text(), AnsiString(list)) << typed;
    }
}

} // namespace
