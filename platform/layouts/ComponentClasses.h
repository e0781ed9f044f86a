// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

class PropertyTable;
class TComponent;

// A class of component that a stored layout may create by its name.
struct ComponentClass {
    const char *name;
    TComponent *(*create)(TComponent *owner);
    const PropertyTable &(*properties)();
    bool holdsControls; // as a group box holds its controls
    // Throws a null pointer to the class, for Fits below.
    void (*throwPointer)();
};

// Makes a class known to layouts by its name. The classes register from
// static objects, before main; a second class of the same name is a fault of
// ours and throws std::logic_error.
void RegisterComponentClass(const ComponentClass &cls);
// The class registered under the name, or null.
const ComponentClass *FindComponentClass(const std::string &name);

// Describes a component class T for the registry. `holdsControls` is whether
// its components hold controls, as a group box does.
template <class T> ComponentClass DescribeComponentClass(const char *name, bool holdsControls) {
    return {name, [](TComponent *owner) -> TComponent * { return new T(owner); }, &T::Properties,
            holdsControls, [] { throw static_cast<T *>(nullptr); }};
}

// Whether a component of the class is a C, told with no component made: a
// handler for C * catches a pointer to the class exactly when C is the class
// or one of its public bases, which C++ tells in no other way without an
// object to cast.
template <class C> bool Fits(const ComponentClass &cls) {
    try {
        cls.throwPointer();
    } catch (C *) {
        return true;
    } catch (...) {
    }
    return false;
}
