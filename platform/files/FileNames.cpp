// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/files/FileNames.h"

#include "platform/text/Cp1250.h"

namespace {

// Translates file names between the file system's bytes and the program's text, in both
// directions. FileNameFromNative decodes one UTF-8 sequence at a time and turns a byte that does
// not decode into a lone low surrogate; NativeFileName turns that surrogate back into the byte and
// encodes the rest as UTF-8. The round trip depends on DecodeOne refusing whatever AppendUtf8
// would write differently. ASCII decodes as it is, so escapes cover just 0x80 to 0xFF, as U+DC80
// to U+DCFF.
constexpr char16_t kEscapedByte = 0xDC00;

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The code point of the valid UTF-8 sequence at the start of `bytes`, and
// its length; length 0 when the bytes there are not valid UTF-8.
std::pair<char32_t, size_t> DecodeOne(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80)
        return {lead, 1};
    size_t length = 0;
    char32_t cp = 0;
    char32_t smallest = 0;
    // C0 and C1 could start only overlong forms of ASCII, so the range begins at C2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, cp = lead & 0x1F, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07, smallest = 0x10000;
    } else {
        return {0, 0};
    }
    if (bytes.size() < length)
        return {0, 0};
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if (!IsContinuation(next))
            return {0, 0};
        cp = (cp << 6) | (next & 0x3F);
    }
    const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    // E0 80 AF adds up to 0x2F, below 0x800, and would come back as the single byte 2F. ED B2 80
    // adds up to 0xDC80, which would be mistaken for the escaped byte 80. Refused here, both are
    // kept byte by byte.
    if (cp < smallest || cp > 0x10FFFF || surrogate)
        return {0, 0};
    return {cp, length};
}

void AppendUtf8(std::string &out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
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

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

std::string NativeFileName(const AnsiString &fileName) {
    if (!fileName.HasExactForm()) {
        const std::u8string utf8 = cp1250::ToUtf8(fileName.View());
        return std::string(utf8.begin(), utf8.end());
    }
    const std::u16string text = fileName.Exact();
    std::string native;
    native.reserve(text.size() * 3);
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // Pairs are tried before escapes, because a pair's low half can lie in the escape range:
        // D800 DC80 is U+10080, not a stray byte 80.
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            AppendUtf8(native, 0x10000 + ((char32_t(unit) - 0xD800) << 10) +
                                   (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        } else if (unit >= kEscapedByte + 0x80 && unit <= kEscapedByte + 0xFF) {
            native += static_cast<char>(unit - kEscapedByte);
        } else {
            AppendUtf8(native, unit);
        }
    }
    return native;
}

AnsiString FileNameFromNative(std::string_view native) {
    std::u16string text;
    text.reserve(native.size());
    while (!native.empty()) {
        const auto [cp, length] = DecodeOne(native);
        // Just one byte is given up, so decoding resumes at the next: C3 41 becomes U+DCC3 and
        // then A.
        if (length == 0) {
            text += static_cast<char16_t>(kEscapedByte + static_cast<unsigned char>(native[0]));
            native.remove_prefix(1);
            continue;
        }
        if (cp >= 0x10000) {
            text += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            text += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            text += static_cast<char16_t>(cp);
        }
        native.remove_prefix(length);
    }
    return AnsiString::FromExact(std::move(text));
}
