// SPDX-License-Identifier: GPL-3.0-or-later

// What a screen reader finds in the three windows: each window with its
// role, each control named as a person would name it, and nothing that is
// never shown.
#include "List.h"
#include "O_Programie.h"
#include "ProgramWindows.h"
#include "Pytanko.h"

#include <QAccessible>
#include <QWidget>

namespace {

// The interface belongs to Qt's own cache, so callers do not delete it. Qt gives null where it has
// none for the widget.
QAccessibleInterface *Accessible(TControl *control) {
    return QAccessible::queryAccessibleInterface(control->ReadyWidget());
}

// Adds nothing to the shared fixture; it gives these tests a group name of their own.
class ScreenReader : public ProgramWindows {};

TEST_F(ScreenReader, WindowsAreAFrameAndTwoDialogs) {
    EXPECT_EQ(Accessible(Form1)->role(), QAccessible::Window);
    EXPECT_EQ(Accessible(Form2)->role(), QAccessible::Dialog);
    EXPECT_EQ(Accessible(Form3)->role(), QAccessible::Dialog);
    EXPECT_EQ(Accessible(Form1)->text(QAccessible::Name), QString("Korvatin"));
    EXPECT_EQ(Accessible(Form3)->text(QAccessible::Name), Utf8(u8"Opcje konwertowania"));
}

TEST_F(ScreenReader, EveryControlHasAName) {
    // The pictures have no caption to take a name from, so their rows expect wording that was
    // given to them for this purpose.
    const struct {
        TControl *control;
        QAccessible::Role role;
        const char8_t *name;
    } rows[] = {
        {Form1->Button1, QAccessible::PushButton, u8"Wczytaj..."},
        {Form1->Button3, QAccessible::PushButton, u8"Zapisz  listę..."},
        {Form1->Memo1, QAccessible::EditableText, u8"Playlista"},
        {Form1->Memo2, QAccessible::EditableText, u8"Lista utworów"},
        {Form1->ProgressBar1, QAccessible::ProgressBar, u8"Postęp konwersji"},
        {Form3->CSpinEdit1, QAccessible::SpinBox, u8"Liczba, od której zacząć odliczanie"},
        {Form3->RadioButton2, QAccessible::RadioButton, u8"Dopisz do końca istniejącej"},
        {Form3->Label1, QAccessible::StaticText,
         u8"Wpisz liczbę od której mam zacząć odlicznie : "},
        {Form2->Image1, QAccessible::Graphic, u8"Nazwa Programu : Korvatin"},
        {Form2->Image4, QAccessible::Graphic, u8"Wersja : 1.0"},
        {Form2->Image5, QAccessible::Graphic, u8"Autor : Zespół Korvatin"},
        {Form2->Image3, QAccessible::Graphic, u8"Logo Produktu"},
        {Form2->Image2, QAccessible::Graphic, u8"Logo Firmy"},
    };
    for (const auto &row : rows) {
        // The comparison is exact: the two spaces in the save button's name and the space at the
        // end of Label1's are part of what is expected.
        const QString name = Utf8(row.name);
        SCOPED_TRACE(name.toStdString());
        QAccessibleInterface *accessible = Accessible(row.control);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), row.role);
        EXPECT_EQ(accessible->text(QAccessible::Name), name);
    }
    // The logos need a description besides their name. Its wording is left open; it just must not
    // be empty.
    EXPECT_FALSE(Accessible(Form2->Image2)->text(QAccessible::Description).isEmpty());
    EXPECT_FALSE(Accessible(Form2->Image3)->text(QAccessible::Description).isEmpty());
}

TEST_F(ScreenReader, HiddenStagingFieldIsNotInTheTree) {
    QAccessibleInterface *window = Accessible(Form1);
    // Shows that the loop really met the window's children: with an empty tree the check against
    // Edit1 would pass without testing anything.
    bool memoFound = false;
    for (int i = 0; i < window->childCount(); ++i) {
        // Compares the widgets behind the interfaces, and looks at direct children of the window
        // alone.
        QObject *child = window->child(i)->object();
        EXPECT_NE(child, Form1->Edit1->ReadyWidget());
        memoFound = memoFound || child == Form1->Memo2->ReadyWidget();
    }
    EXPECT_TRUE(memoFound);
    // Asks the same from the other side: the hidden field can still be queried for an interface,
    // but the window gives -1, meaning that it is no child of its.
    EXPECT_EQ(window->indexOfChild(Accessible(Form1->Edit1)), -1);
}

} // namespace
