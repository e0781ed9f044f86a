// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8, for the code page and the file names alike. Only well-formed
// sequences are characters: no overlong forms, no surrogates, nothing past
// U+10FFFF, nothing cut short. Each byte that is not part of one stands on
// its own, and whoever decodes says what it becomes.
namespace utf8 {

struct Decoded {
    char32_t cp;   // the character, when `length` is not 0
    size_t length; // the bytes it takes; 0 for a byte that is no character
};

// The character that `bytes`, which is not empty, starts with.
Decoded DecodeOne(std::string_view bytes);

void Append(std::string &out, char32_t cp);

} // namespace utf8
