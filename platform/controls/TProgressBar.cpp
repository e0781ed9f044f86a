// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/controls/TProgressBar.h"

#include "platform/layouts/PropertyTable.h"

#include "platform/qt/ProgressWidget.h"
#include <algorithm>

namespace {
// The cast is unchecked; it holds because the constructor hands TControl a ProgressWidget.
QProgressBar *Bar(QWidget *widget) {
    return static_cast<QProgressBar *>(widget);
}
} // namespace

TProgressBar::TProgressBar(TComponent *Owner) : TControl(Owner, new ProgressWidget) {
    QProgressBar *bar = Bar(Widget());
    bar->setTextVisible(false);
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setRange(0, 100);
    // A new Qt bar has a value of -1, below its range, so the position has to be set to start at
    // Min.
    bar->setValue(0);
}

const PropertyTable &TProgressBar::Properties() {
    static const PropertyTable table(&TControl::Properties(),
                                     {
                                         IntProperty("Min", &TProgressBar::SetMin),
                                         IntProperty("Max", &TProgressBar::SetMax),
                                         IntProperty("Position", &TProgressBar::SetPosition),
                                     });
    return table;
}

int TProgressBar::GetMin() const {
    return Bar(Widget())->minimum();
}
int TProgressBar::GetMax() const {
    return Bar(Widget())->maximum();
}
int TProgressBar::GetPosition() const {
    return Bar(Widget())->value();
}

// Qt keeps the range in order by moving the other end: with 0 to 100, a minimum of 150 gives 150
// to 150.
void TProgressBar::SetMin(int value) {
    Bar(Widget())->setMinimum(value);
}
void TProgressBar::SetMax(int value) {
    Bar(Widget())->setMaximum(value);
}

void TProgressBar::SetPosition(int value) {
    QProgressBar *bar = Bar(Widget());
    // Qt ignores a value outside the range, hence the clamp. It uses the range of the moment: with
    // 0 to 100, 150 becomes 100, and raising Max later does not bring 150 back.
    bar->setValue(std::clamp(value, bar->minimum(), bar->maximum()));
}
