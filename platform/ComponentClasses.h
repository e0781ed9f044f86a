#pragma once

#include <string>

class PropertyTable;
class TComponent;

// A class of component that a stored layout may create by its name.
struct ComponentClass {
    const char *name;
    TComponent *(*create)(TComponent *owner);
    const PropertyTable &(*properties)();
};

const ComponentClass *FindComponentClass(const std::string &name);
