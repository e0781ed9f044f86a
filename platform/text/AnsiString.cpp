// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/text/AnsiString.h"

#include "platform/text/Cp1250.h"

// Builds, joins, cuts and compares texts of code page bytes, with a UTF-16 form beside them only
// where the bytes lost a character. Joining and resizing go through Exact, which decodes the bytes
// when there is no such form. FromExact decides whether one is needed.
AnsiString::AnsiString(const char *text) : bytes_(text ? text : "") {}

AnsiString::AnsiString(const char *bytes, int length)
    : bytes_(bytes, static_cast<size_t>(length < 0 ? 0 : length)) {}

AnsiString::AnsiString(const char8_t *utf8) : bytes_(cp1250::FromUtf8(utf8 ? utf8 : u8"")) {}

AnsiString &AnsiString::operator+=(const AnsiString &other) {
    // Done before the bytes grow: Exact may decode them, and would otherwise count the other text
    // twice.
    if (exact_ || other.exact_)
        exact_ = std::make_shared<const std::u16string>(Exact() + other.Exact());
    bytes_ += other.bytes_;
    return *this;
}

AnsiString &AnsiString::AppendToExact(std::string_view bytes) {
    return *this += AnsiString(std::string(bytes));
}

void AnsiString::SetExactLength(int length) {
    std::u16string exact = Exact();
    exact.resize(static_cast<size_t>(length < 0 ? 0 : length), u'\0');
    *this = FromExact(std::move(exact));
}

bool operator==(const AnsiString &left, const AnsiString &right) {
    if (left.bytes_ != right.bytes_)
        return false;
    // Equal bytes may hide different characters, since each lost one is a '?'.
    return (!left.exact_ && !right.exact_) || left.Exact() == right.Exact();
}

std::u16string AnsiString::Exact() const {
    return exact_ ? *exact_ : cp1250::Decode(bytes_);
}

AnsiString AnsiString::FromExact(std::u16string text) {
    AnsiString result(cp1250::Encode(text));
    // A real '?' survives the round trip and needs no second form; a Cyrillic letter comes back as
    // '?' and keeps one.
    if (cp1250::Decode(result.bytes_) != text)
        result.exact_ = std::make_shared<const std::u16string>(std::move(text));
    return result;
}

AnsiString operator+(const AnsiString &left, const AnsiString &right) {
    AnsiString result(left);
    result += right;
    return result;
}
