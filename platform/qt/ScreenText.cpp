// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/ScreenText.h"

#include "platform/text/Cp1250.h"

#include <algorithm>

// Converts text between code page bytes and UTF-16, one unit at a time through cp1250. The byte
// overload of ToScreen rests on AppendToScreen, and the AnsiString overload uses it only for a
// text without an exact form. FromScreen goes back index by index, while TypedBytes joins
// surrogate pairs, so its result can be shorter than its input.
void AppendToScreen(QString &text, std::string_view bytes) {
    const qsizetype at = text.size();
    text.resize(at + static_cast<qsizetype>(bytes.size()));
    QChar *out = text.data() + at;
    for (size_t i = 0; i < bytes.size(); ++i)
        out[i] = QChar(cp1250::ToUnicode(static_cast<unsigned char>(bytes[i])));
}

QString ToScreen(std::string_view bytes) {
    QString text;
    AppendToScreen(text, bytes);
    return text;
}

// A text with an exact form shows that form; the bytes of a file name that
// are not UTF-8 stand in it as lone surrogates, shown as U+FFFD.
QString ToScreen(const AnsiString &text) {
    if (!text.HasExactForm())
        return ToScreen(text.View());
    QString shown = QString::fromStdU16String(text.Exact());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // A whole pair is stepped over, so that its low half is not taken for a lone surrogate on
        // the next turn.
        if (shown[i].isHighSurrogate() && i + 1 < shown.size() && shown[i + 1].isLowSurrogate())
            ++i;
        else if (shown[i].isSurrogate())
            shown[i] = QChar::ReplacementCharacter;
    }
    return shown;
}

AnsiString FromScreen(const QString &text) {
    std::string bytes(static_cast<size_t>(text.size()), '\0');
    const QChar *in = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes[static_cast<size_t>(i)] = cp1250::FromUnicode(in[i].unicode());
    return AnsiString(std::move(bytes));
}

std::string TypedBytes(const QString &text) {
    const std::u16string_view units(reinterpret_cast<const char16_t *>(text.utf16()),
                                    static_cast<size_t>(text.size()));
    // The mask keeps the top five bits, which all surrogates share: 0xDC05 & 0xF800 is 0xD800.
    // Text without surrogates or separators needs no special case and is encoded in one call.
    const bool plain = std::none_of(units.begin(), units.end(), [](char16_t unit) {
        return (unit & 0xF800) == 0xD800 || unit == 0x2028 || unit == 0x2029;
    });
    if (plain)
        return cp1250::Encode(units);
    std::string bytes;
    bytes.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (unit == 0x2028 || unit == 0x2029) {
            bytes += '\n';
        } else if (QChar::isHighSurrogate(unit) && i + 1 < units.size() &&
                   QChar::isLowSurrogate(units[i + 1])) {
            // Skips the low half, so the pair yields one byte.
            ++i;
            bytes += '?';
        } else {
            bytes += cp1250::FromUnicode(unit);
        }
    }
    return bytes;
}
