// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/TComponent.h"

#include <algorithm>

// Keeps the ownership tree: a component joins its owner's list when constructed and leaves it when
// destroyed, so deleting an owner deletes everything below it.
TComponent::TComponent(TComponent *Owner) : owner_(Owner) {
    if (owner_)
        owner_->Insert(this);
}

TComponent::~TComponent() {
    DestroyComponents();
    if (owner_)
        owner_->Remove(this);
}

TComponent *TComponent::FindComponent(const AnsiString &name) const {
    for (TComponent *component : components_)
        if (component->Name == name)
            return component;
    return nullptr;
}

void TComponent::DestroyComponents() {
    while (!components_.empty())
        delete components_.back(); // its destructor removes it from the list
}

// DestroyComponents ends only because this shortens the list, so an override must still call it.
void TComponent::Remove(TComponent *component) {
    components_.erase(std::remove(components_.begin(), components_.end(), component),
                      components_.end());
}
