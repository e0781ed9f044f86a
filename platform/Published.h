#pragma once

#include "TObject.h"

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
    };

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
            {}};
}

template <class F> PublishedClass::Member Publish(const char *name, void (F::*handler)(TObject *)) {
    return {name, {}, [handler](TForm &form, TObject *sender) {
                (static_cast<F &>(form).*handler)(sender);
            }};
}
