// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/ScreenText.h"

#include "platform/text/Cp1250.h"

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
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text.at(i).unicode();
        if (ch == 0x2028 || ch == 0x2029) {
            bytes += '\n';
        } else if (QChar::isHighSurrogate(ch) && i + 1 < text.size() &&
                   text.at(i + 1).isLowSurrogate()) {
            ++i;
            bytes += '?';
        } else {
            bytes += cp1250::FromUnicode(ch);
        }
    }
    return bytes;
}
