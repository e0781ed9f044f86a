// SPDX-License-Identifier: GPL-3.0-or-later

// The start-number field: any text is read as a number, and any typed
// characters pass the key filter, exactly as simple models of the rules say;
// the real field then holds the text and value those rules give.
//
// Input: the first byte is the decimal separator, the rest the text.
#include "Offscreen.h"
#include "platform/TForm.h"
#include "platform/controls/TCSpinEdit.h"
#include "platform/qt/ScreenText.h"
#include "platform/text/SpinText.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

bool IsHexDigit(char ch) {
    return IsDigit(ch) || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

// Leading blanks; then a sign and decimal digits within 32 bits, or "$",
// "x", "X", "0x" or "0X" and one to eight hexadecimal digits up to
// 2147483647; nothing after.
std::optional<int> ModelReading(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    std::string_view hex;
    bool isHex = false;
    if (!text.empty() && (text[0] == '$' || text[0] == 'x' || text[0] == 'X')) {
        hex = text.substr(1);
        isHex = true;
    } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        hex = text.substr(2);
        isHex = true;
    }
    if (isHex) {
        if (hex.empty() || hex.size() > 8)
            return std::nullopt;
        for (char ch : hex)
            if (!IsHexDigit(ch))
                return std::nullopt;
        const unsigned long value = std::stoul(std::string(hex), nullptr, 16);
        if (value > 0x7FFFFFFFul)
            return std::nullopt;
        return static_cast<int>(value);
    }
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    for (char ch : text)
        if (!IsDigit(ch))
            return std::nullopt;
    // Compared as digit strings, so that no arithmetic can overflow.
    std::string_view digits = text;
    while (digits.size() > 1 && digits.front() == '0')
        digits.remove_prefix(1);
    const std::string_view largest = negative ? "2147483648" : "2147483647";
    if (digits.size() > largest.size() || (digits.size() == largest.size() && digits > largest))
        return std::nullopt;
    const long long magnitude = std::stoll(std::string(digits));
    return static_cast<int>(negative ? -magnitude : magnitude);
}

// The separator, signs and digits, and every signed code below 50 but
// Enter (13).
bool ModelAccepts(char ch, char separator) {
    if (ch == separator || ch == '+' || ch == '-' || IsDigit(ch))
        return true;
    return static_cast<signed char>(ch) < 50 && ch != '\r';
}

void Differ(const char *what, const std::string &text) {
    std::fprintf(stderr, "%s for text: ", what);
    for (unsigned char ch : text)
        std::fprintf(stderr, ch >= 32 && ch < 127 ? "%c" : "\\x%02x", ch);
    std::fprintf(stderr, "\n");
    fuzz::Fault(what);
}

// The field on a window of its own, which owns it; made once and kept.
struct Field {
    Field() : spin(new TCSpinEdit(&window)) { spin->SetParent(&window); }
    TForm window{nullptr};
    TCSpinEdit *spin;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    fuzz::OffscreenApplication();
    const char separator = static_cast<char>(data[0]);
    const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);

    const std::optional<int> wanted = ModelReading(text);
    if (spin_text::ReadInteger(text) != wanted)
        Differ("the reading differs from the model", text);
    for (char ch : text)
        if (spin_text::AcceptsTyped(ch, separator) != ModelAccepts(ch, separator))
            Differ("the key filter differs from the model", std::string(1, ch));

    // The real field: the text typed in one go passes the filter (with the
    // full stop as separator); reading the value then leaves a number alone
    // and replaces anything else by the minimum.
    static Field *field = new Field;
    TCSpinEdit &spin = *field->spin;
    spin.Text = AnsiString("");
    QInputMethodEvent typed;
    typed.setCommitString(ToScreen(std::string_view(text)));
    QCoreApplication::sendEvent(spin.ReadyWidget(), &typed);
    std::string kept;
    for (char ch : text)
        if (ModelAccepts(ch, '.'))
            kept += ch;
    if (spin.Text().Bytes() != kept)
        Differ("the field holds other than the accepted characters", spin.Text().Bytes());
    const std::optional<int> number = ModelReading(kept);
    const int minimum = spin.MinValue;
    if (spin.Value != number.value_or(minimum))
        Differ("the field's value differs from the model", kept);
    const std::string after = number ? kept : std::to_string(minimum);
    if (spin.Text().Bytes() != after)
        Differ("the field's text after reading differs from the model", spin.Text().Bytes());
    QCoreApplication::processEvents();
    return 0;
}
