// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/TControl.h"

// A bar showing a position between two ends. It has no fields for them: the getters and setters
// work on the Qt widget, so set Min and Max before a Position that lies outside the default 0 to
// 100.
class TProgressBar : public TControl {
  public:
    explicit TProgressBar(TComponent *Owner);
    static const PropertyTable &Properties();

    int GetMin() const;
    void SetMin(int value);
    int GetMax() const;
    void SetMax(int value);
    int GetPosition() const;
    // A position outside the range is held at its nearer end.
    void SetPosition(int value);

    Property<TProgressBar, int, &TProgressBar::GetMin, &TProgressBar::SetMin> Min{this};
    Property<TProgressBar, int, &TProgressBar::GetMax, &TProgressBar::SetMax> Max{this};
    Property<TProgressBar, int, &TProgressBar::GetPosition, &TProgressBar::SetPosition> Position{
        this};
};
