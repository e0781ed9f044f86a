// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/layouts/PropertyTable.h"

PropertyTable::PropertyTable(const PropertyTable *base,
                             std::initializer_list<PropertyEntry> entries)
    : base_(base) {
    // emplace leaves an entry already there alone, so of two with one name the first listed
    // counts.
    for (const PropertyEntry &entry : entries)
        entries_.emplace(entry.name, entry);
}

const PropertyEntry *PropertyTable::Find(const std::string &name) const {
    if (const auto found = entries_.find(name); found != entries_.end())
        return &found->second;
    // A class's own entry hides one of the same name in its base; the search climbs until a table
    // has no base.
    return base_ ? base_->Find(name) : nullptr;
}

PropertyEntry DesignOnly(const char *name) {
    return {name, [](TComponent &, const FormValue &v, const HandlerResolver &) {
                v.AsInteger(); // still checked: a design value is a number
            }};
}
