// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/text/Utf8.h"

namespace utf8 {
namespace {

// Converts between UTF-8 bytes and code points, one character per call and with no state kept.
// DecodeOne takes the length from the lead byte, gathers six bits from each continuation byte,
// then checks the value's range; Append does the reverse without checks, so callers must pass a
// valid code point.
bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

} // namespace

Decoded DecodeOne(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80)
        return {lead, 1};
    size_t length = 0;
    char32_t cp = 0;
    char32_t smallest = 0;
    // C0 and C1 could begin only overlong forms, so they fall through to the failure below.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, cp = lead & 0x1F, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07, smallest = 0x10000;
    } else {
        return {0, 0};
    }
    // Must precede the loop, which indexes up to length - 1.
    if (bytes.size() < length)
        return {0, 0};
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if (!IsContinuation(next))
            return {0, 0};
        // E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (next & 0x3F);
    }
    const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    // Lead bytes alone cannot rule these out: E0 80 80 yields 0, F4 90 80 80 yields 0x110000.
    if (cp < smallest || cp > 0x10FFFF || surrogate)
        return {0, 0};
    return {cp, length};
}

void Append(std::string &out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // U+0142 becomes C5 82.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace utf8
