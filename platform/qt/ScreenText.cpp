// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/ScreenText.h"

#include "platform/text/Cp1250.h"

QString ToScreen(std::string_view bytes) {
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar *out = text.data();
    for (size_t i = 0; i < bytes.size(); ++i)
        out[i] = QChar(cp1250::ToUnicode(static_cast<unsigned char>(bytes[i])));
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
