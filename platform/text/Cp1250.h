// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>

// The Windows-1250 code page, which every 8-bit text of the program uses.
// The five byte values that have no character in it map to the C1 control
// characters of the same number, so any byte sequence survives a trip to
// Unicode and back unchanged.
namespace cp1250 {

char16_t ToUnicode(unsigned char byte);

// The byte for a Unicode character, or '?' when the code page has none.
char FromUnicode(char16_t ch);

std::u16string Decode(std::string_view bytes);
std::string Encode(std::u16string_view text);

std::string FromUtf8(std::u8string_view utf8);
std::u8string ToUtf8(std::string_view bytes);

} // namespace cp1250
