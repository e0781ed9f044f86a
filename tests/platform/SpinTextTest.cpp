// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/text/SpinText.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <ostream>
#include <string>

namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

// An empty `value` stands for text that is no number. The text is a std::string so that a case can
// carry a zero byte.
struct ReadCase {
    std::string text;
    std::optional<int> value;
};

// Bytes outside printable ASCII are shown in hexadecimal. Going through unsigned char keeps \xB9
// from being sign-extended to ffffffb9 where char is signed.
void PrintTo(const ReadCase &c, std::ostream *out) {
    *out << '"';
    for (char ch : c.text)
        if (ch >= ' ' && ch < 127)
            *out << ch;
        else
            *out << "\\x" << std::hex << int(static_cast<unsigned char>(ch)) << std::dec;
    *out << '"';
}

class ReadsInteger : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadsInteger, AsTheClassicConversionDoes) {
    EXPECT_EQ(spin_text::ReadInteger(GetParam().text), GetParam().value)
        << "text \"" << GetParam().text << '"';
}

const std::optional<int> kNone;

// Leading zeros do not count towards the size, so the long row of zeros before 12 still reads as
// 12. One past either end of int gives no number instead of a wrapped one. A single sign may stand
// directly before the digits, so "+-1" and "- 1" fail.
INSTANTIATE_TEST_SUITE_P(
    Decimal, ReadsInteger,
    ::testing::Values(ReadCase{"1", 1}, ReadCase{"0", 0}, ReadCase{"-0", 0}, ReadCase{"+0", 0},
                      ReadCase{"007", 7}, ReadCase{"+15", 15}, ReadCase{"-15", -15},
                      ReadCase{"  42", 42}, ReadCase{" -7", -7},
                      ReadCase{"000000000000000000012", 12}, ReadCase{"2147483647", kMax},
                      ReadCase{"-2147483648", kMin}, ReadCase{"2147483648", kNone},
                      ReadCase{"-2147483649", kNone}, ReadCase{"99999999999", kNone},
                      ReadCase{"+-1", kNone}, ReadCase{"- 1", kNone}, ReadCase{"9", 9},
                      ReadCase{"-1999", -1999}, ReadCase{"2147483639", 2147483639}));

// `$`, `x` and `0x` mark hexadecimal, in either case, with up to eight digits, zeros included:
// "$00000010" is 16, but with one more zero it is refused. Values above 7FFFFFFF are refused as
// well, not turned negative. A sign is allowed neither before nor after the mark.
INSTANTIATE_TEST_SUITE_P(
    Hexadecimal, ReadsInteger,
    ::testing::Values(ReadCase{"$10", 16}, ReadCase{"$ff", 255}, ReadCase{"x1F", 31},
                      ReadCase{"X1f", 31}, ReadCase{"0x1F", 31}, ReadCase{"0X0", 0},
                      ReadCase{" $A", 10}, ReadCase{"$7FFFFFFF", kMax},
                      ReadCase{"0x7fffffff", kMax}, ReadCase{"$00000010", 16},
                      ReadCase{"$000000010", kNone}, ReadCase{"$80000000", kNone},
                      ReadCase{"$FFFFFFFF", kNone}, ReadCase{"$9", 9}, ReadCase{"$af09", 0xAF09},
                      ReadCase{"$", kNone}, ReadCase{"0x", kNone}, ReadCase{"x", kNone},
                      ReadCase{"$1G", kNone}, ReadCase{"$ A", kNone}, ReadCase{"-$10", kNone},
                      ReadCase{"+0x1F", kNone}, ReadCase{"-x1", kNone}, ReadCase{"00x1", kNone},
                      ReadCase{"0x-1", kNone}));

// Spaces are skipped before a number but not after it, and a tab is not skipped at all. The
// explicit length in the "1\0" case keeps the zero byte, which would otherwise end the string.
INSTANTIATE_TEST_SUITE_P(
    NotNumbers, ReadsInteger,
    ::testing::Values(ReadCase{"", kNone}, ReadCase{"   ", kNone}, ReadCase{"+", kNone},
                      ReadCase{"-", kNone}, ReadCase{"7 ", kNone}, ReadCase{"1 2", kNone},
                      ReadCase{"\t7", kNone}, ReadCase{"1.5", kNone}, ReadCase{"1,5", kNone},
                      ReadCase{"abc", kNone}, ReadCase{"12a", kNone},
                      ReadCase{std::string("1\0", 2), kNone}, ReadCase{"\xB9", kNone}));

// Taken as signed, the codes 128 to 255 are negative and so below 50; the digits 2 to 9, codes 50
// to 57, need the second half of the rule.
TEST(TypedCharacters, TakesWhatIsBelow50AsSignedPlusDigitsButNotEnter) {
    // The same rule put the other way round: refused are Enter and the
    // codes 58 to 127, unless one of them is the decimal separator.
    for (char separator : {',', '.', ';', 'e'}) {
        for (int code = 0; code < 256; ++code) {
            // The separators ';' (59) and 'e' (101) lie in the refused range, so they put the
            // exception to work; ',' and '.' would pass anyway.
            const bool refused = code != static_cast<unsigned char>(separator) &&
                                 (code == 13 || (code >= 58 && code <= 127));
            EXPECT_EQ(spin_text::AcceptsTyped(static_cast<char>(code), separator), !refused)
                << "code " << code << ", separator '" << separator << "'";
        }
    }
}

TEST(TypedCharacters, SampleOfEachKind) {
    struct Row {
        char ch;
        bool accepted;
    };
    for (const Row &row :
         {Row{'0', true},    Row{'9', true},    Row{'+', true},    Row{'-', true},
          Row{'.', true},    Row{',', true},    Row{' ', true},    Row{'!', true},
          Row{'/', true},    Row{'\b', true},   Row{'\x16', true}, Row{'\xB9', true},
          Row{'\x80', true}, Row{'\xFF', true}, Row{'\r', false},  Row{':', false},
          Row{'a', false},   Row{'Z', false},   Row{'~', false},   Row{'\x7F', false}})
        EXPECT_EQ(spin_text::AcceptsTyped(row.ch, '.'), row.accepted)
            << "code " << static_cast<int>(static_cast<unsigned char>(row.ch));
}

struct StepCase {
    int value, delta, minimum, maximum;
    int result;
};

void PrintTo(const StepCase &c, std::ostream *out) {
    *out << c.value << (c.delta > 0 ? " up" : " down") << " in " << c.minimum << ".." << c.maximum;
}

class Steps : public ::testing::TestWithParam<StepCase> {};

TEST_P(Steps, StayWithinTheRangeWithoutOverflow) {
    const StepCase &c = GetParam();
    EXPECT_EQ(spin_text::Stepped(c.value, c.delta, c.minimum, c.maximum), c.result);
}

// -5 up makes -4 and is raised to 1; 20 down in 1..10 makes 19 and is lowered to 10. The steps out
// from kMax and kMin would overflow in plain int arithmetic. In the last row the minimum, 5, lies
// above the maximum, 3, and the minimum wins.
INSTANTIATE_TEST_SUITE_P(Cases, Steps,
                         ::testing::Values(StepCase{5, 1, 1, 10, 6}, StepCase{5, -1, 1, 10, 4},
                                           StepCase{kMax, 1, 1, kMax, kMax},
                                           StepCase{1, -1, 1, kMax, 1},
                                           StepCase{kMin, -1, kMin, kMax, kMin},
                                           StepCase{-5, 1, 1, kMax, 1}, StepCase{20, -1, 1, 10, 10},
                                           StepCase{0, 1, 5, 3, 5}));

} // namespace
