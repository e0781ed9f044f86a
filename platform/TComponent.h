// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/TObject.h"
#include "platform/text/AnsiString.h"

#include <vector>

// Something with a name and an owner. An owner destroys what it owns,
// the last created first.
class TComponent : public TObject {
  public:
    explicit TComponent(TComponent *Owner);
    ~TComponent() override;

    TComponent *GetOwner() const { return owner_; }
    const std::vector<TComponent *> &Components() const { return components_; }
    TComponent *FindComponent(const AnsiString &name) const;

    AnsiString Name;

    // Called once the stored layout that created the component is read.
    virtual void Loaded() {}

  protected:
    // Destroys the owned components now, the last created first.
    void DestroyComponents();
    // An owned component is going; an owner that keeps more about it forgets it.
    virtual void Remove(TComponent *component);

  private:
    void Insert(TComponent *component) { components_.push_back(component); }

    TComponent *owner_;
    std::vector<TComponent *> components_;
};
