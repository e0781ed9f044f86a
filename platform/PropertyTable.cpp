/*
 * Finds the setter for a property by name, through a chain of tables that follows the component
 * classes, and makes the line-numbered errors of form reading.
 */
#include "PropertyTable.h"

#include "Exceptions.h"

// The base is kept by address, so it must outlive this table.
PropertyTable::PropertyTable(const PropertyTable *base,
                             std::initializer_list<PropertyEntry> entries)
    : base_(base), entries_(entries.begin(), entries.end()) {}

const PropertySetter *PropertyTable::Find(const std::string &name) const {
    // A class's own entry hides one of the same name in its base; null comes back only when the
    // whole chain lacks the name.
    if (const auto found = entries_.find(name); found != entries_.end())
        return &found->second;
    return base_ ? base_->Find(name) : nullptr;
}

// The property is accepted in a layout but leaves the component unchanged.
PropertyEntry DesignOnly(const char *name) {
    return {name, [](TComponent &, const FormValue &v, const HandlerResolver &) {
                v.AsInteger(); // still checked: a design value is a number
            }};
}

EReadError EReadErrorAt(int line, const std::string &what) {
    return EReadError(AnsiString("Error reading form, line " + std::to_string(line) + ": " + what));
}
