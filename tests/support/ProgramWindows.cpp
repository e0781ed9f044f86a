// SPDX-License-Identifier: GPL-3.0-or-later

#include "ProgramWindows.h"

#include "List.h"
#include "O_Programie.h"
#include "Pytanko.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTest>

// Builds the three global forms before each test and tears them down after it, so test bodies can
// show one and measure its controls.
void ShowActive(TForm *form) {
    form->Show();
    EXPECT_TRUE(QTest::qWaitFor([form] {
        return QApplication::activeWindow() == form->ReadyWidget();
    })) << form->Name.Bytes();
}

void ExpectSize(TControl *control, int width, int height, const char8_t *caption) {
    if (width > 0) {
        EXPECT_EQ(control->GetWidth(), width);
        EXPECT_EQ(control->GetHeight(), height);
        return;
    }
    // Here font metrics give only a lower bound, so padding may make the control larger.
    const QFontMetrics metrics(control->ReadyWidget()->font());
    EXPECT_GE(control->GetWidth(), metrics.horizontalAdvance(Utf8(caption)));
    EXPECT_GE(control->GetHeight(), metrics.height());
}

ProgramWindows::ProgramWindows() {
    app->CreateForm(Form1);
    app->CreateForm(Form2);
    app->CreateForm(Form3);
}

ProgramWindows::~ProgramWindows() {
    app->DestroyForms();
    // The globals outlive the fixture, so none may keep pointing at its forms.
    Form1 = nullptr;
    Form2 = nullptr;
    Form3 = nullptr;
}
