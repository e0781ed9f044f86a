// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/text/SpinText.h"

#include "platform/text/HexDigit.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace spin_text {

namespace {

// Reads a whole number out of a field's text, filters typed characters and moves a value by a
// step. ReadInteger drops leading blanks and picks the base from the prefix, then hands the rest
// to ReadHex or ReadDecimal, which take all of it or give nothing. Sums are made in 64 bits and
// checked against the 32-bit limits before they are narrowed.
constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();

std::optional<int> ReadHex(std::string_view digits) {
    if (digits.empty() || digits.size() > 8)
        return std::nullopt;
    std::int64_t value = 0;
    for (char ch : digits) {
        const int digit = HexDigit(ch);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + digit;
    }
    // Eight digits can still exceed an int: "7FFFFFFF" is the largest accepted, while "80000000"
    // gives nothing instead of wrapping to a negative number.
    if (value > kLargest)
        return std::nullopt;
    return static_cast<int>(value);
}

std::optional<int> ReadDecimal(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    // The negative side reaches one further than the positive.
    const std::int64_t limit = negative ? kLargest + 1 : kLargest;
    std::int64_t value = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9')
            return std::nullopt;
        value = value * 10 + (ch - '0');
        // Checked after every digit, so even a very long run of digits stops before the 64-bit sum
        // can overflow. "-2147483648" passes, "2147483648" does not.
        if (value > limit)
            return std::nullopt;
    }
    return static_cast<int>(negative ? -value : value);
}

} // namespace

std::optional<int> ReadInteger(std::string_view text) {
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return std::nullopt;
    text.remove_prefix(start);
    if (text.front() == '$' || text.front() == 'x' || text.front() == 'X')
        return ReadHex(text.substr(1));
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return ReadHex(text.substr(2));
    // A sign is understood only here, so "-$10" fails at the "$".
    return ReadDecimal(text);
}

bool AcceptsTyped(char ch, char decimalSeparator) {
    if (ch == decimalSeparator || ch == '+' || ch == '-' || (ch >= '0' && ch <= '9'))
        return true;
    // Taken as signed, every byte from 128 up is below 50 as well.
    const auto code = static_cast<signed char>(ch);
    return code < 50 && ch != '\r';
}

int Stepped(int value, int delta, int minimum, int maximum) {
    // Widened before adding: 2147483647 + 1 must reach the clamp as 2147483648.
    const std::int64_t moved = static_cast<std::int64_t>(value) + delta;
    return static_cast<int>(
        std::max<std::int64_t>(minimum, std::min<std::int64_t>(moved, maximum)));
}

} // namespace spin_text
