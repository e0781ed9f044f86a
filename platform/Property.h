#pragma once

#include <utility>

// A data member look-alike that reads and writes through its owner's
// accessors, so that `Button2->Enabled = false` reaches the widget.
template <class Owner, class T, T (Owner::*Get)() const, void (Owner::*Set)(T)> class Property {
  public:
    explicit Property(Owner *owner) : owner_(owner) {}
    Property(const Property &) = delete;

    operator T() const { return (owner_->*Get)(); }
    T operator()() const { return (owner_->*Get)(); }
    Property &operator=(const T &value) {
        (owner_->*Set)(value);
        return *this;
    }
    Property &operator=(const Property &other) { return *this = T(other); }

  private:
    Owner *owner_;
};

template <class Owner, class T, T (Owner::*Get)() const> class ReadOnlyProperty {
  public:
    explicit ReadOnlyProperty(Owner *owner) : owner_(owner) {}
    ReadOnlyProperty(const ReadOnlyProperty &) = delete;
    ReadOnlyProperty &operator=(const ReadOnlyProperty &) = delete;

    operator T() const { return (owner_->*Get)(); }
    T operator()() const { return (owner_->*Get)(); }

  private:
    Owner *owner_;
};
