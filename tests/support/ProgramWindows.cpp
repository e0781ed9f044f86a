#include "ProgramWindows.h"

#include "List.h"
#include "O_Programie.h"
#include "Pytanko.h"

#include <QApplication>
#include <QTest>

void ShowActive(TForm *form) {
    form->Show();
    EXPECT_TRUE(QTest::qWaitFor([form] { return QApplication::activeWindow() == form->Widget(); }))
        << form->Name.Bytes();
}

ProgramWindows::ProgramWindows() {
    app->CreateForm(Form1);
    app->CreateForm(Form2);
    app->CreateForm(Form3);
}

ProgramWindows::~ProgramWindows() {
    app->DestroyForms();
    Form1 = nullptr;
    Form2 = nullptr;
    Form3 = nullptr;
}
