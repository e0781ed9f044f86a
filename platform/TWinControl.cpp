#include "TWinControl.h"

#include <algorithm>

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
