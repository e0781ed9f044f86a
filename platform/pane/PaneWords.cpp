// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/pane/PaneWords.h"

#include <array>

namespace {

// Letters, digits and the underscore among the 256 bytes of Windows-1250,
// one bit a byte, as Unicode classes their characters.
constexpr uint32_t kWordBytes[8] = {0x00000000, 0x03ff0000, 0x87fffffe, 0x07fffffe,
                                    0xf400f400, 0xd628842a, 0xff7fffff, 0x7f7fffff};

constexpr bool IsWord(unsigned char byte) {
    return (kWordBytes[byte / 32] >> (byte % 32)) & 1;
}

// The same a byte to a table entry, for scans over long words.
constexpr std::array<unsigned char, 256> kWordTable = [] {
    std::array<unsigned char, 256> table{};
    for (size_t byte = 0; byte < table.size(); ++byte)
        table[byte] = IsWord(static_cast<unsigned char>(byte)) ? 1 : 0;
    return table;
}();

} // namespace

bool IsWordByte(unsigned char byte) {
    return IsWord(byte);
}

// Eight bytes a step, with one branch, while they all are.
size_t SameKindForward(const unsigned char *bytes, size_t length, bool word) {
    const unsigned char want = word ? 1 : 0;
    const auto &t = kWordTable;
    size_t i = 0;
    if (word) {
        for (; i + 8 <= length; i += 8) {
            const unsigned char *b = bytes + i;
            if (!(t[b[0]] & t[b[1]] & t[b[2]] & t[b[3]] & t[b[4]] & t[b[5]] & t[b[6]] & t[b[7]]))
                break;
        }
    } else {
        for (; i + 8 <= length; i += 8) {
            const unsigned char *b = bytes + i;
            if (t[b[0]] | t[b[1]] | t[b[2]] | t[b[3]] | t[b[4]] | t[b[5]] | t[b[6]] | t[b[7]])
                break;
        }
    }
    while (i < length && t[bytes[i]] == want)
        ++i;
    return i;
}

size_t SameKindBackward(const unsigned char *bytes, size_t length, bool word) {
    const unsigned char want = word ? 1 : 0;
    const auto &t = kWordTable;
    size_t i = length;
    if (word) {
        for (; i >= 8; i -= 8) {
            const unsigned char *b = bytes + i - 8;
            if (!(t[b[0]] & t[b[1]] & t[b[2]] & t[b[3]] & t[b[4]] & t[b[5]] & t[b[6]] & t[b[7]]))
                break;
        }
    } else {
        for (; i >= 8; i -= 8) {
            const unsigned char *b = bytes + i - 8;
            if (t[b[0]] | t[b[1]] | t[b[2]] | t[b[3]] | t[b[4]] | t[b[5]] | t[b[6]] | t[b[7]])
                break;
        }
    }
    while (i > 0 && t[bytes[i - 1]] == want)
        --i;
    return length - i;
}
