// SPDX-License-Identifier: GPL-3.0-or-later

// Every caption of the three windows is shown whole in the font that
// stands in for the classic one: it fits its own box, and the box fits the
// window or group around it.
#include "List.h"
#include "O_Programie.h"
#include "ProgramWindows.h"
#include "Pytanko.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

// The room a caption needs in its control: a button's text has a frame
// around it; a label, a radio button and a group box say what they need.
int Needed(QWidget *control) {
    if (auto *button = qobject_cast<QPushButton *>(control))
        return button->fontMetrics().horizontalAdvance(button->text()) + 8;
    if (auto *box = qobject_cast<QGroupBox *>(control)) {
        QFont bold = box->font();
        return QFontMetrics(bold).horizontalAdvance(box->title()) + 16;
    }
    return control->sizeHint().width();
}

QString Caption(QWidget *control) {
    if (auto *label = qobject_cast<QLabel *>(control))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        return button->text();
    if (auto *box = qobject_cast<QGroupBox *>(control))
        return box->title();
    return {};
}

class Captions : public ProgramWindows {};

TEST_F(Captions, FitTheirBoxesAndTheirWindows) {
    int captions = 0;
    for (TForm *form :
         {static_cast<TForm *>(Form1), static_cast<TForm *>(Form2), static_cast<TForm *>(Form3)}) {
        form->Show();
        for (QWidget *control : form->ReadyWidget()->findChildren<QWidget *>()) {
            const QString caption = Caption(control);
            if (caption.isEmpty() || !control->isVisible())
                continue;
            ++captions;
            SCOPED_TRACE(caption.toStdString());
            EXPECT_LE(Needed(control), control->width());
            EXPECT_TRUE(control->parentWidget()->rect().contains(control->geometry()))
                << "at " << control->x() << "," << control->y() << " size " << control->width()
                << "x" << control->height() << " in " << control->parentWidget()->width() << "x"
                << control->parentWidget()->height();
        }
    }
    // Buttons, labels, options and the about window's group boxes.
    EXPECT_GE(captions, 12);
}

} // namespace
