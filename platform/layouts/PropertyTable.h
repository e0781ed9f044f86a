// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/Exceptions.h"
#include "platform/TObject.h"
#include "platform/layouts/FormText.h"
#include "platform/text/AnsiString.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

class TComponent;

// Turns a handler's name in a layout into the bound handler.
using HandlerResolver = std::function<TNotifyEvent(const std::string &name)>;
using PropertySetter =
    std::function<void(TComponent &, const FormValue &, const HandlerResolver &)>;

struct PropertyEntry {
    PropertyEntry(std::string entryName, PropertySetter setter, bool handler = false)
        : name(std::move(entryName)), set(std::move(setter)), namesHandler(handler) {}

    std::string name;
    PropertySetter set;
    // The value names one of the window's handlers, which a check of the
    // layout resolves without a window to set it on.
    bool namesHandler;
};

// The properties a layout may set on one class of component, with those of
// its base class. Setters raise EReadErrorAt for a value they cannot take.
class PropertyTable {
  public:
    PropertyTable(const PropertyTable *base, std::initializer_list<PropertyEntry> entries);
    const PropertyEntry *Find(const std::string &name) const;

  private:
    const PropertyTable *base_;
    std::map<std::string, PropertyEntry> entries_;
};

template <class C> PropertyEntry IntProperty(const char *name, void (C::*set)(int)) {
    return {name, [set](TComponent &c, const FormValue &v, const HandlerResolver &) {
                (static_cast<C &>(c).*set)(v.AsInteger());
            }};
}

template <class C> PropertyEntry BoolProperty(const char *name, void (C::*set)(bool)) {
    return {name, [set](TComponent &c, const FormValue &v, const HandlerResolver &) {
                (static_cast<C &>(c).*set)(v.AsBoolean());
            }};
}

template <class C> PropertyEntry StringProperty(const char *name, void (C::*set)(AnsiString)) {
    return {name, [set](TComponent &c, const FormValue &v, const HandlerResolver &) {
                (static_cast<C &>(c).*set)(AnsiString(v.AsString()));
            }};
}

template <class C> PropertyEntry StringMember(const char *name, AnsiString C::*member) {
    return {name, [member](TComponent &c, const FormValue &v, const HandlerResolver &) {
                static_cast<C &>(c).*member = AnsiString(v.AsString());
            }};
}

template <class C> PropertyEntry EventProperty(const char *name, TNotifyEvent C::*event) {
    return {name,
            [event](TComponent &c, const FormValue &v, const HandlerResolver &resolve) {
                static_cast<C &>(c).*event = resolve(v.AsIdentifier());
            },
            true};
}

// A value named by an identifier, such as poScreenCenter.
template <class C, class E>
PropertyEntry EnumProperty(const char *name, void (C::*set)(E),
                           std::vector<std::pair<std::string, E>> names) {
    return {name, [set, names](TComponent &c, const FormValue &v, const HandlerResolver &) {
                const std::string &given = v.AsIdentifier();
                for (const auto &[word, value] : names)
                    if (word == given) {
                        (static_cast<C &>(c).*set)(value);
                        return;
                    }
                throw EReadErrorAt(v.line, "invalid value " + given);
            }};
}

// A value that only matters to the designer, such as the design resolution.
PropertyEntry DesignOnly(const char *name);
