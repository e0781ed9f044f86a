// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/Exceptions.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A stored window layout as text:
//
//   object Form1: TForm1
//     Caption = 'Korvatin'
//     BorderIcons = [biSystemMenu, biMinimize]
//     object Button1: TButton
//       OnClick = Button1Click
//     end
//   end
//
// Strings are UTF-8 in the file and Windows-1250 once read; '' stands for
// a quote inside a string, and 'a' + 'b' joins long strings. Binary data
// is written as hexadecimal digits between braces.
struct FormValue {
    enum class Kind { Integer, String, Identifier, Set, Binary };

    Kind kind = Kind::Integer;
    std::int64_t integer = 0;
    std::string text; // a string's bytes or an identifier
    // Binary data, shared so that whoever keeps it needs no copy.
    std::shared_ptr<const std::string> binary;
    std::vector<std::string> items; // a set's identifiers
    int line = 0;

    int AsInteger() const;
    bool AsBoolean() const;
    const std::string &AsString() const;
    const std::string &AsIdentifier() const;
    const std::vector<std::string> &AsSet() const;
    const std::string &AsBinary() const;
    const std::shared_ptr<const std::string> &KeepBinary() const;
};

struct FormProperty {
    std::string name; // dotted for nested objects: Font.Name
    FormValue value;
    int line = 0;
};

struct FormObject {
    std::string name;
    std::string className;
    std::vector<FormProperty> properties;
    std::vector<FormObject> children;
    int line = 0;
};

// Reads a layout; a fault raises EReadError naming the resource and line.
FormObject ParseForm(std::string_view text, std::string_view resourceName);

// The one wording of a fault at a line of a layout, for the reader and the
// property setters alike.
EReadError EReadErrorAt(int line, const std::string &what);
// The same fault with the layout's resource named in front.
EReadError InResource(const std::string &resourceName, const EReadError &error);
