// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/TObject.h"
#include "platform/layouts/ComponentClasses.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class TComponent;
class TForm;

// A window class's published members: the controls its layout fills in and
// the handlers its layout names, each listed once under its own name.
class PublishedClass {
  public:
    struct Member {
        std::string name;
        std::function<bool(TForm &, TComponent *)> bindField; // false: wrong kind
        std::function<void(TForm &, TObject *)> callHandler;
        // For a field: whether a component of the class would bind, asked
        // with no component made.
        bool (*fits)(const ComponentClass &);
    };

    // A name listed twice raises std::logic_error, in every kind of build:
    // the layout would bind only one of the two.
    PublishedClass(std::string className, std::initializer_list<Member> members);

    const std::string &ClassName() const { return className_; }
    const std::vector<Member> &Members() const { return members_; }
    const Member *Find(const std::string &name) const;

  private:
    std::string className_;
    std::vector<Member> members_;
};

template <class F, class C> PublishedClass::Member Publish(const char *name, C *F::*field) {
    return {name,
            [field](TForm &form, TComponent *component) {
                auto *typed = dynamic_cast<C *>(component);
                if (typed)
                    static_cast<F &>(form).*field = typed;
                return typed != nullptr;
            },
            {},
            &Fits<C>};
}

template <class F> PublishedClass::Member Publish(const char *name, void (F::*handler)(TObject *)) {
    return {name,
            {},
            [handler](TForm &form, TObject *sender) { (static_cast<F &>(form).*handler)(sender); },
            nullptr};
}
