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

const ComponentClass *FindComponentClass(const std::string &name);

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
