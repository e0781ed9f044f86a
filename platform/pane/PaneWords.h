// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>

// Letters, digits and the underscore make words: among the 256 bytes of
// Windows-1250 those that Unicode classes so.
bool IsWordByte(unsigned char byte);

// How many of the `length` bytes from the start are word bytes, or are not,
// as `word` says.
size_t SameKindForward(const unsigned char *bytes, size_t length, bool word);
// The same from the end backwards.
size_t SameKindBackward(const unsigned char *bytes, size_t length, bool word);
