// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/layouts/ComponentClasses.h"

#include <deque>
#include <stdexcept>

namespace {

// Made on first use, as registrations run before main in no set order. A
// deque, so a class found stays where it is when another registers.
std::deque<ComponentClass> &Registered() {
    static std::deque<ComponentClass> classes;
    return classes;
}

} // namespace

void RegisterComponentClass(const ComponentClass &cls) {
    if (FindComponentClass(cls.name))
        throw std::logic_error(std::string("two component classes named ") + cls.name);
    Registered().push_back(cls);
}

const ComponentClass *FindComponentClass(const std::string &name) {
    for (const ComponentClass &cls : Registered())
        if (name == cls.name)
            return &cls;
    return nullptr;
}
