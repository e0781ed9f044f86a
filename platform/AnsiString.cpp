/*
 * Text is converted through cp1250 only when it enters or leaves as UTF-8; the other constructors
 * and the joins copy bytes as they are.
 */
#include "AnsiString.h"

#include "Cp1250.h"

// Null gives an empty text, and copying stops at the first NUL.
AnsiString::AnsiString(const char *text) : bytes_(text ? text : "") {}

// Copies exactly length bytes, NULs included, so that many must be readable; a negative length
// counts as zero.
AnsiString::AnsiString(const char *bytes, int length)
    : bytes_(bytes, static_cast<size_t>(length < 0 ? 0 : length)) {}

AnsiString::AnsiString(const char8_t *utf8) : bytes_(cp1250::FromUtf8(utf8 ? utf8 : u8"")) {}

AnsiString &AnsiString::operator+=(const AnsiString &other) {
    bytes_ += other.bytes_;
    return *this;
}

AnsiString operator+(const AnsiString &left, const AnsiString &right) {
    AnsiString result(left);
    result += right;
    return result;
}

std::u8string AnsiString::ToUtf8() const {
    return cp1250::ToUtf8(bytes_);
}
