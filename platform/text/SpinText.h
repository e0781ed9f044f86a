// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string_view>

// The spin edit's rules for its text, kept apart from the screen so that
// they can be tried on any input.
namespace spin_text {

// The text as a 32-bit whole number: leading blanks, then either a decimal
// number with an optional sign, or "$", "x" or "0x" and one to eight
// hexadecimal digits; nothing may follow. Nothing when the text is not such
// a number or its value does not fit.
std::optional<int> ReadInteger(std::string_view text);

// Whether a typed character (a Windows-1250 byte) goes into the field.
// Digits, signs, the decimal separator and everything whose signed code is
// below 50 do, Enter excepted; letters and most punctuation do not.
bool AcceptsTyped(char ch, char decimalSeparator);

// `value` moved by `delta` and kept within minimum..maximum, without
// overflow; when the limits are crossed the minimum wins.
int Stepped(int value, int delta, int minimum, int maximum);

} // namespace spin_text
