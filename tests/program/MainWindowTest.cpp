// SPDX-License-Identifier: GPL-3.0-or-later

#include "List.h"
#include "O_Programie.h"
#include "ProgramWindows.h"
#include "Pytanko.h"
#include "Qt.h"
#include "platform/qt/PaneWidget.h"
#include "platform/qt/ScreenText.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <typeinfo>

namespace {

using MainWindow = ProgramWindows;

// One expected control of the main window. kind refers to the type_info of a class, which lives as
// long as the program, so holding a reference is fine. It is compared with the exact class of the
// control, so a control of a derived class would not match.
struct ControlRow {
    const char *name;
    const std::type_info &kind;
    int left, top, width, height;
    const char8_t *caption;
    bool enabled, visible;
    int tabOrder;
};

// Tries the kinds that carry text one after another. A control of another kind gives an empty
// string, which is why the ProgressBar1 row below has an empty caption.
AnsiString CaptionOf(TComponent *component) {
    if (auto *button = dynamic_cast<TButton *>(component))
        return button->Caption;
    if (auto *memo = dynamic_cast<TMemo *>(component))
        return memo->Lines->Text;
    if (auto *edit = dynamic_cast<TEdit *>(component))
        return edit->Text;
    return AnsiString();
}

TEST_F(MainWindow, ControlsAreWhereTheLayoutPutsThem) {
    const ControlRow rows[] = {
        {"Button1", typeid(TButton), 296, 128, 75, 25, u8"Wczytaj...", true, true, 0},
        {"Button2", typeid(TButton), 296, 176, 75, 25, u8"Konwertuj", false, true, 1},
        {"Memo1", typeid(TMemo), 0, 8, 273, 409, u8"", true, true, 2},
        {"Memo2", typeid(TMemo), 392, 8, 273, 409, u8"", true, true, 3},
        {"Edit1", typeid(TEdit), 280, 16, 25, 21, u8"", true, false, 4},
        {"ProgressBar1", typeid(TProgressBar), 80, 440, 505, 16, u8"", true, true, 5},
        {"Button3", typeid(TButton), 296, 224, 75, 25, u8"Zapisz  listę...", false, true, 6},
        {"Button4", typeid(TButton), 296, 272, 75, 25, u8"O Programie...", true, true, 7},
        {"Button5", typeid(TButton), 584, 472, 75, 25, u8"Zamknij", true, true, 8},
    };
    for (const ControlRow &row : rows) {
        SCOPED_TRACE(row.name);
        // The cast gives null both for an unknown name and for a component that is not a control.
        // The assertion has to come before the lines that dereference the pointer. It ends the
        // whole test, so the rows after a missing control are not looked at.
        auto *control = dynamic_cast<TControl *>(Form1->FindComponent(row.name));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(typeid(*control), row.kind);
        EXPECT_EQ(control->GetParent(), Form1);
        EXPECT_EQ(control->Left, row.left);
        EXPECT_EQ(control->Top, row.top);
        EXPECT_EQ(control->Width, row.width);
        EXPECT_EQ(control->Height, row.height);
        EXPECT_EQ(CaptionOf(control), AnsiString(row.caption));
        EXPECT_EQ(control->Enabled, row.enabled);
        EXPECT_EQ(control->Visible, row.visible);
        EXPECT_EQ(control->TabOrder, row.tabOrder);
    }
}

TEST_F(MainWindow, WindowHasItsCaptionColourFontsAndFixedSize) {
    EXPECT_EQ(Form1->Caption(), AnsiString("Korvatin"));
    EXPECT_EQ(Form1->Width, 680);
    EXPECT_EQ(Form1->Height, 535);
    // The frame takes its side thickness off the width twice. From the height it takes the top
    // part, which includes the caption bar, and one more side thickness at the bottom.
    EXPECT_EQ(Form1->ClientWidth, 680 - 2 * TForm::FrameSide);
    EXPECT_EQ(Form1->ClientHeight, 535 - TForm::FrameTop - TForm::FrameSide);
    // Equal smallest and largest sizes are what keep the user from resizing the window.
    EXPECT_EQ(Form1->ReadyWidget()->minimumSize(), Form1->ReadyWidget()->maximumSize());
    // The number holds red in its lowest byte, then green, then blue: 212 + 208 * 256 + 200 *
    // 65536 = 13160660. The palette colour checked next is the same colour taken apart.
    EXPECT_EQ(Form1->Color, 13160660);
    EXPECT_EQ(Form1->ReadyWidget()->palette().color(QPalette::Window), QColor(212, 208, 200));
    const Qt::WindowFlags flags = Form1->ReadyWidget()->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(Form1->GetFont(), (TFont{"MS Sans Serif", -11, false}));
    EXPECT_EQ(Form1->Button1->GetFont(), Form1->GetFont());
    // The two panes use a larger face than the form. A height of 13 less the tenth mentioned below
    // is 11.7, which fits the whole pixel size of 12 expected there.
    EXPECT_EQ(Form1->Memo1->GetFont(), (TFont{"MS Sans Serif", -13, false}));
    EXPECT_EQ(Form1->Memo2->GetFont(), (TFont{"MS Sans Serif", -13, false}));
    // The stand-in face is drawn a tenth smaller than the classic one.
    EXPECT_EQ(Form1->Memo1->ReadyWidget()->font().pixelSize(), 12);
}

TEST_F(MainWindow, StartsEmptyWithOnlyLoadAboutAndCloseUsable) {
    EXPECT_FALSE(Form1->Visible);
    // The timer is set before Run because Run does not return until Terminate is called. With a
    // delay of zero it fires once events are being handled, so the checks after Run see the window
    // as it is right after the start.
    QTimer::singleShot(0, [] { Application->Terminate(); });
    app->Run(); // shows the main window and handles events until Terminate
    EXPECT_TRUE(Form1->Visible);
    EXPECT_FALSE(Form2->Visible);
    EXPECT_FALSE(Form3->Visible);
    EXPECT_EQ(Form1->Memo1->Lines->Text(), AnsiString());
    EXPECT_EQ(Form1->Memo2->Lines->Text(), AnsiString());
    EXPECT_EQ(Form1->ProgressBar1->Min, 0);
    EXPECT_EQ(Form1->ProgressBar1->Max, 50);
    EXPECT_EQ(Form1->ProgressBar1->Position, 0);
    EXPECT_FALSE(Form1->Button2->Enabled);
    EXPECT_FALSE(Form1->Button3->Enabled);
    EXPECT_EQ(Form1->ProgressStep, 0);
}

TEST_F(MainWindow, IsCentredWhenFirstShownAndStaysWhereMoved) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Before the first showing the stored place still holds; Show then replaces it with the
    // centred one.
    EXPECT_EQ(Form1->Left, 103);
    EXPECT_EQ(Form1->Top, 33);
    Form1->Show();
    // On a screen of 1920 by 1080 this gives 620 and 272. The lower bound of 0 matters on a screen
    // smaller than the window: 640 wide would give -20, and the window then starts at 0.
    EXPECT_EQ(Form1->Left, std::max(0, (screen.width() - 680) / 2));
    EXPECT_EQ(Form1->Top, std::max(0, (screen.height() - 535) / 2));
    // Hiding and showing again after a move proves that centring belongs to the first showing
    // alone.
    Form1->Left = 10;
    Form1->Hide();
    Form1->Show();
    EXPECT_EQ(Form1->Left, 10);
}

TEST_F(MainWindow, DialogsHoldTheirStoredSettings) {
    EXPECT_EQ(Form1->OpenDialog1->Filter, AnsiString("Winamp Play List (*.m3u)|*.m3u"));
    EXPECT_EQ(Form1->OpenDialog1->FileName, AnsiString());
    EXPECT_EQ(Form1->OpenDialog1->DefaultExt, AnsiString());
    EXPECT_EQ(Form1->SaveDialog1->Filter, AnsiString("Plik tekstowy (*.txt)|*.txt"));
    EXPECT_EQ(Form1->SaveDialog1->FileName, AnsiString("Listka.txt"));
    EXPECT_EQ(Form1->SaveDialog1->DefaultExt, AnsiString(".txt"));
}

TEST_F(MainWindow, ConvertAndAboutTwiceLeaveOneWindowEachInFront) {
    Form1->Show();
    for (int press = 0; press < 2; ++press) {
        // The button starts disabled and a disabled widget ignores mouse clicks, so the test
        // enables it by hand before pressing it.
        Form1->Button2->Enabled = true;
        QTest::mouseClick(Form1->Button2->ReadyWidget(), Qt::LeftButton);
        EXPECT_TRUE(Form3->Visible);
        // The window system reports activation some time after the window is shown, so the test
        // handles events until it arrives instead of checking at once.
        EXPECT_TRUE(
            QTest::qWaitFor([] { return QApplication::activeWindow() == Form3->ReadyWidget(); }));
        QTest::mouseClick(Form1->Button4->ReadyWidget(), Qt::LeftButton);
        EXPECT_TRUE(Form2->Visible);
        EXPECT_TRUE(
            QTest::qWaitFor([] { return QApplication::activeWindow() == Form2->ReadyWidget(); }));
    }
    int options = 0;
    int about = 0;
    // Each comparison adds 0 or 1. If the second press had made another window instead of bringing
    // back the first, the count would be 2.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        options += window->windowTitle() == "Opcje konwertowania";
        about += window->windowTitle() == "O Programie...";
    }
    EXPECT_EQ(options, 1);
    EXPECT_EQ(about, 1);
    // Both belong to the main window, yet each is a window of its own.
    EXPECT_TRUE(Form2->BelongsToAnother());
    EXPECT_TRUE(Form3->BelongsToAnother());
    EXPECT_FALSE(Form1->BelongsToAnother());
    // The tie to the main window is not a Qt parent, so it has to be asked of the form through
    // BelongsToAnother.
    EXPECT_EQ(Form2->ReadyWidget()->parentWidget(), nullptr);
    EXPECT_EQ(Form3->ReadyWidget()->parentWidget(), nullptr);
}

TEST_F(MainWindow, CloseEndsTheProgramWhileTheOtherWindowsAreShown) {
    Form1->Show();
    Form2->Show();
    Form3->Show();
    QTest::mouseClick(Form1->Button5->ReadyWidget(), Qt::LeftButton);
    EXPECT_TRUE(app->Terminated);
    EXPECT_TRUE(dialogs.messages.empty()); // no question asked
}

TEST_F(MainWindow, LoadHasTheFocusAndTabFollowsTheStoredOrder) {
    // Both buttons start disabled and Tab would pass over them, so they are enabled to walk the
    // full order.
    Form1->Button2->Enabled = true;
    Form1->Button3->Enabled = true;
    ShowActive(Form1);
    ASSERT_EQ(QApplication::focusWidget(), Form1->Button1->ReadyWidget());
    // Button1 has the focus at the start and stands last here, so the walk also proves that Tab
    // wraps round. The hidden Edit1 and the progress bar take no part.
    const TControl *order[] = {Form1->Button2, Form1->Memo1,   Form1->Memo2,  Form1->Button3,
                               Form1->Button4, Form1->Button5, Form1->Button1};
    for (const TControl *next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next->WidgetSoFar()) << next->Name.Bytes();
    }
}

TEST_F(MainWindow, TabSkipsDisabledButtons) {
    ShowActive(Form1);
    // Button2 is next in the stored order but still disabled, so the focus goes from Button1
    // straight to Memo1.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Form1->Memo1->ReadyWidget());
}

TEST_F(MainWindow, EnterAndSpacePressTheFocusedButtonEscapeDoesNothing) {
    Form1->Show();
    Form1->Button4->ReadyWidget()->setFocus();
    // Return with Shift held must not count as a press. The keys that do nothing are tried first,
    // while Form2 is still hidden, so a wrong press would show.
    QTest::keyClick(Form1->Button4->ReadyWidget(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_FALSE(Form2->Visible);
    QTest::keyClick(Form1->Button4->ReadyWidget(), Qt::Key_Escape);
    EXPECT_FALSE(Form2->Visible);
    QTest::keyClick(Form1->Button4->ReadyWidget(), Qt::Key_Return);
    EXPECT_TRUE(Form2->Visible);
    // Form2 is closed again so that its being visible after the next key can come from Space
    // alone.
    Form2->Close();
    QTest::keyClick(Form1->Button4->ReadyWidget(), Qt::Key_Space);
    EXPECT_TRUE(Form2->Visible);
    Form1->ReadyWidget()->activateWindow();
    // Key_Enter is the Enter of the number pad, a different key code from the Key_Return used
    // above; both have to press the button.
    QTest::keyClick(Form1->Button5->ReadyWidget(), Qt::Key_Enter);
    EXPECT_TRUE(app->Terminated);
}

TEST_F(MainWindow, PanesTakeTypingKeepLongLinesAndPassTabOn) {
    ShowActive(Form1);
    QWidget *pane = Form1->Memo2->ReadyWidget();
    auto *editor = static_cast<PaneWidget *>(pane);
    EXPECT_EQ(editor->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(editor->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    pane->setFocus();
    QTest::keyClicks(pane, "1. Ala");
    QTest::keyClick(pane, Qt::Key_Return);
    QTest::keyClicks(pane, "2. Ola");
    // Return typed in the pane comes back from Lines as a carriage return and a line feed, and no
    // line break is added after the last line.
    EXPECT_EQ(Form1->Memo2->Lines->Text(), AnsiString("1. Ala\r\n2. Ola"));
    QTest::keyClick(pane, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Form1->Button4->ReadyWidget()); // Save list is disabled
    // Text of 2000 characters without a break must stay one line. If the pane wrapped it, the
    // vertical bar checked below would have somewhere to scroll.
    Form1->Memo1->Lines->Text = AnsiString(std::string(2000, 'x'));
    EXPECT_EQ(Form1->Memo1->Lines->Count, 1);
    // Unwrapped, the long line reaches past the pane's right edge.
    auto *left = static_cast<PaneWidget *>(Form1->Memo1->ReadyWidget());
    EXPECT_EQ(left->verticalScrollBar()->maximum(), 0);
    // The maximum is how far the text can be scrolled, so a value above the visible width means
    // the line is more than two panes wide.
    EXPECT_GT(left->horizontalScrollBar()->maximum(), left->viewport()->width());
}

TEST_F(MainWindow, OtherWindowsAreCreatedHiddenWithTheirCaptions) {
    EXPECT_EQ(Form2->Caption(), AnsiString("O Programie..."));
    EXPECT_EQ(Form2->Width, 531);
    EXPECT_EQ(Form2->Height, 374);
    // The about window has no maximize button, while the options window, checked below, does have
    // one.
    EXPECT_FALSE(Form2->ReadyWidget()->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(Form3->Caption(), AnsiString("Opcje konwertowania"));
    EXPECT_EQ(Form3->Width, 236);
    EXPECT_EQ(Form3->Height, 216);
    EXPECT_TRUE(Form3->ReadyWidget()->windowFlags() & Qt::WindowMaximizeButtonHint);
    Form2->Show();
    EXPECT_EQ(Form2->Left, 203); // the about window is not centred
    EXPECT_EQ(Form2->Top, 122);
}

} // namespace
