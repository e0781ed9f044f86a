// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/controls/TProgressBar.h"

#include "platform/layouts/PropertyTable.h"

#include "platform/qt/ProgressWidget.h"
#include <algorithm>

namespace {
QProgressBar *Bar(QWidget *widget) {
    // The cast is unchecked; it holds because the constructor gives the control a ProgressWidget.
    return static_cast<QProgressBar *>(widget);
}
} // namespace

TProgressBar::TProgressBar(TComponent *Owner) : TControl(Owner, new ProgressWidget) {
    QProgressBar *bar = Bar(ReadyWidget());
    bar->setTextVisible(false);
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setRange(0, 100);
    // A new QProgressBar has no value yet and reads as -1, so zero is set for GetPosition to start
    // inside the range.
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
    return Bar(WidgetSoFar())->minimum();
}
int TProgressBar::GetMax() const {
    return Bar(WidgetSoFar())->maximum();
}
int TProgressBar::GetPosition() const {
    return Bar(WidgetSoFar())->value();
}

// Qt moves the maximum up with a minimum set above it, and SetMax moves the minimum down likewise,
// so the range never turns over; the clamp in SetPosition needs that.
void TProgressBar::SetMin(int value) {
    Bar(ReadyWidget())->setMinimum(value);
}
void TProgressBar::SetMax(int value) {
    Bar(ReadyWidget())->setMaximum(value);
}

void TProgressBar::SetPosition(int value) {
    QProgressBar *bar = Bar(ReadyWidget());
    // QProgressBar ignores a value outside its range, so it is brought to the nearer end first:
    // 150 in 0 to 100 shows as 100. Raising the maximum to 200 later leaves it at 100.
    bar->setValue(std::clamp(value, bar->minimum(), bar->maximum()));
}
