// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/ScreenText.h"

#include "platform/text/Cp1250.h"

#include <algorithm>
#include <array>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// Sixteen units or bytes are looked at together where the machine can: a
// run of plain ones (printable ASCII, no CR, LF or NUL) is written at once,
// and the first that is not is taken on its own. The sixteen are stored
// whole where there is room, and only the plain ones taken in.
void WriteTyped(std::u16string_view text, PaneInputWriter &out) {
    const char16_t *units = text.data();
    const size_t size = text.size();
    size_t i = 0;
    while (i < size) {
#ifdef __SSE2__
        const __m128i belowPlain = _mm_set1_epi16(0x0D);
        const __m128i abovePlain = _mm_set1_epi16(0x80);
        while (i + 16 <= size && out.Room() >= 16) {
            const auto load = [units](size_t at) {
                return _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + at));
            };
            const __m128i low = load(i);
            const __m128i high = load(i + 8);
            const auto plain = [&](__m128i eight) {
                return _mm_and_si128(_mm_cmpgt_epi16(eight, belowPlain),
                                     _mm_cmplt_epi16(eight, abovePlain));
            };
            const auto mask =
                static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(plain(low), plain(high))));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out.At()), _mm_packus_epi16(low, high));
            const size_t taken = mask == 0xFFFF ? 16 : static_cast<size_t>(__builtin_ctz(~mask));
            out.Took(taken);
            i += taken;
            if (taken < 16)
                break;
        }
        if (i >= size)
            break;
#endif
        const char16_t unit = units[i++];
        char byte = 0;
        if (unit == 0x2028 || unit == 0x2029) {
            byte = '\n';
        } else if (QChar::isHighSurrogate(unit) && i < size && QChar::isLowSurrogate(units[i])) {
            ++i;
            byte = '?';
        } else {
            byte = cp1250::FromUnicode(unit);
        }
        if (!out.Put(byte))
            return;
    }
}

namespace {

struct Utf8Form {
    unsigned char length;
    std::array<char, 3> bytes;
};

// Each byte's UTF-8: one byte below 0x80, two or three above.
const std::array<Utf8Form, 256> &Utf8Forms() {
    static const std::array<Utf8Form, 256> forms = [] {
        std::array<Utf8Form, 256> made{};
        for (int b = 0; b < 256; ++b) {
            const char16_t u = cp1250::ToUnicode(static_cast<unsigned char>(b));
            Utf8Form &form = made[static_cast<size_t>(b)];
            if (u < 0x80)
                form = {1, {static_cast<char>(u), 0, 0}};
            else if (u < 0x800)
                form = {
                    2,
                    {static_cast<char>(0xC0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3F)), 0}};
            else
                form = {3,
                        {static_cast<char>(0xE0 | (u >> 12)),
                         static_cast<char>(0x80 | ((u >> 6) & 0x3F)),
                         static_cast<char>(0x80 | (u & 0x3F))}};
        }
        return made;
    }();
    return forms;
}

#ifdef __SSE2__
// Which of sixteen bytes are not plain: a CR or above 0x7F.
unsigned NotPlain(__m128i sixteen) {
    return static_cast<unsigned>(_mm_movemask_epi8(sixteen) |
                                 _mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, _mm_set1_epi8('\r'))));
}

// Copies the plain bytes from `i` on sixteen at a time, each as `store`
// writes sixteen, while `out` has room for sixteen; stops at the first byte
// that is not plain, where the caller goes on a byte at a time.
template <class Unit, class Store>
void CopyPlain(const unsigned char *in, size_t size, size_t &i, Unit *&out, const Unit *end,
               Store store) {
    while (i + 16 <= size && end - out >= 16) {
        const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
        const unsigned special = NotPlain(sixteen);
        store(out, sixteen);
        const size_t taken = special == 0 ? 16 : static_cast<size_t>(__builtin_ctz(special));
        out += taken;
        i += taken;
        if (taken < 16)
            return;
    }
}
#endif

} // namespace

char *WriteShownUtf8(std::string_view bytes, char *out, const char *end) {
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::array<Utf8Form, 256> &forms = Utf8Forms();
    size_t i = 0;
    while (i < bytes.size()) {
#ifdef __SSE2__
        CopyPlain(in, bytes.size(), i, out, end, [](char *to, __m128i sixteen) {
            _mm_storeu_si128(reinterpret_cast<__m128i *>(to), sixteen);
        });
        if (i >= bytes.size())
            break;
#endif
        const unsigned char byte = in[i++];
        if (byte == '\r')
            continue;
        const Utf8Form &form = forms[byte];
        for (unsigned k = 0; k < form.length; ++k)
            *out++ = form.bytes[k];
    }
    return out;
}

char16_t *WriteShown(std::string_view bytes, char16_t *out, const char16_t *end) {
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    size_t i = 0;
    while (i < bytes.size()) {
#ifdef __SSE2__
        CopyPlain(in, bytes.size(), i, out, end, [](char16_t *to, __m128i sixteen) {
            const __m128i zero = _mm_setzero_si128();
            _mm_storeu_si128(reinterpret_cast<__m128i *>(to), _mm_unpacklo_epi8(sixteen, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(to + 8), _mm_unpackhi_epi8(sixteen, zero));
        });
        if (i >= bytes.size())
            break;
#endif
        const unsigned char byte = in[i++];
        if (byte != '\r')
            *out++ = cp1250::ToUnicode(byte);
    }
    return out;
}
