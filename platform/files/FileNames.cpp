// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/files/FileNames.h"

#include "platform/text/Cp1250.h"
#include "platform/text/Utf8.h"

namespace {

// Converts file names between the file system's bytes and the program's text, in both directions.
// Text without an exact form goes straight from the code page to UTF-8; otherwise its UTF-16 units
// are encoded one by one. Both directions share this base for undecodable bytes, so they must
// change together.
constexpr char16_t kEscapedByte = 0xDC00;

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
        // Pairs are tested before escaped bytes because their low halves overlap: in D83D DC80
        // (U+1F480), DC80 alone would come out as byte 0x80.
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            utf8::Append(native, 0x10000 + ((char32_t(unit) - 0xD800) << 10) +
                                     (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        } else if (unit >= kEscapedByte + 0x80 && unit <= kEscapedByte + 0xFF) {
            native += static_cast<char>(unit - kEscapedByte);
        } else {
            utf8::Append(native, unit);
        }
    }
    return native;
}

AnsiString FileNameFromNative(std::string_view native) {
    std::u16string text;
    text.reserve(native.size());
    while (!native.empty()) {
        const auto [cp, length] = utf8::DecodeOne(native);
        if (length == 0) {
            // Only one byte is consumed, so decoding resumes at the very next one; byte 0xFF
            // becomes U+DCFF.
            text += static_cast<char16_t>(kEscapedByte + static_cast<unsigned char>(native[0]));
            native.remove_prefix(1);
            continue;
        }
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into D83D and DE00.
            text += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            text += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            text += static_cast<char16_t>(cp);
        }
        native.remove_prefix(length);
    }
    return AnsiString::FromExact(std::move(text));
}
