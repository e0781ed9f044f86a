// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <utility>

// A data member look-alike that reads and writes through its owner's
// accessors, so that `Button2->Enabled = false` reaches the widget.
template <class Owner, class T, class Getter, Getter Get, class Setter, Setter Set>
class BasicProperty {
  public:
    explicit BasicProperty(Owner *owner) : owner_(owner) {}
    BasicProperty(const BasicProperty &) = delete;

    operator T() const { return (owner_->*Get)(); }
    T operator()() const { return (owner_->*Get)(); }
    BasicProperty &operator=(const T &value) {
        (owner_->*Set)(value);
        return *this;
    }
    BasicProperty &operator=(const BasicProperty &other) { return *this = T(other); }

  private:
    Owner *owner_;
};

template <class Owner, class T, T (Owner::*Get)() const, void (Owner::*Set)(T)>
using Property = BasicProperty<Owner, T, T (Owner::*)() const, Get, void (Owner::*)(T), Set>;

// One whose value is big and only read by its setter, which takes it by
// reference, so that setting it copies it no more than the owner does.
template <class Owner, class T, T (Owner::*Get)() const, void (Owner::*Set)(const T &)>
using ReferenceProperty =
    BasicProperty<Owner, T, T (Owner::*)() const, Get, void (Owner::*)(const T &), Set>;

// One whose reading may change its owner, so its getter is not const.
template <class Owner, class T, T (Owner::*Get)(), void (Owner::*Set)(T)>
using ChangingProperty = BasicProperty<Owner, T, T (Owner::*)(), Get, void (Owner::*)(T), Set>;
template <class Owner, class T, T (Owner::*Get)(), void (Owner::*Set)(const T &)>
using ChangingReferenceProperty =
    BasicProperty<Owner, T, T (Owner::*)(), Get, void (Owner::*)(const T &), Set>;

template <class Owner, class T, class Getter, Getter Get> class BasicReadOnlyProperty {
  public:
    explicit BasicReadOnlyProperty(Owner *owner) : owner_(owner) {}
    BasicReadOnlyProperty(const BasicReadOnlyProperty &) = delete;
    BasicReadOnlyProperty &operator=(const BasicReadOnlyProperty &) = delete;

    operator T() const { return (owner_->*Get)(); }
    T operator()() const { return (owner_->*Get)(); }

  private:
    Owner *owner_;
};

template <class Owner, class T, T (Owner::*Get)() const>
using ReadOnlyProperty = BasicReadOnlyProperty<Owner, T, T (Owner::*)() const, Get>;
template <class Owner, class T, T (Owner::*Get)()>
using ChangingReadOnlyProperty = BasicReadOnlyProperty<Owner, T, T (Owner::*)(), Get>;
