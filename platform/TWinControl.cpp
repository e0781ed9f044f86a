// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/TWinControl.h"

#include <algorithm>

// The controls it owns go here, while the list they take themselves out of
// still exists; left to the base class, they would reach into it after its
// end. A child owned elsewhere is let go, so that it never does either.
TWinControl::~TWinControl() {
    DestroyComponents();
    while (!controls_.empty())
        controls_.back()->SetParent(nullptr);
}

std::vector<TControl *> TWinControl::TabSequence() const {
    std::vector<TControl *> ordered(controls_);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](TControl *a, TControl *b) { return a->GetTabOrder() < b->GetTabOrder(); });
    std::vector<TControl *> sequence;
    for (TControl *control : ordered) {
        sequence.push_back(control);
        if (auto *container = dynamic_cast<TWinControl *>(control)) {
            const std::vector<TControl *> nested = container->TabSequence();
            sequence.insert(sequence.end(), nested.begin(), nested.end());
        }
    }
    return sequence;
}

void TWinControl::ParentFontChanged() {
    TControl::ParentFontChanged();
    for (TControl *control : controls_)
        if (control->GetParentFont())
            control->SetParentFont(true);
}

void TWinControl::RemoveControl(TControl *control) {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
}
