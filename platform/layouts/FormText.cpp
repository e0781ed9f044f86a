// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/layouts/FormText.h"

#include "platform/Exceptions.h"
#include "platform/text/Cp1250.h"
#include "platform/text/HexDigit.h"

#include <array>
#include <cctype>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// What a character of binary data is: a hexadecimal digit's value, kSpace
// for white space, which is passed over, or -1.
constexpr int kSpace = 16;
// Filled for all 256 byte values when compiled, so a lookup needs no range check; the index must
// be an unsigned char, as a plain char may be negative.
constexpr std::array<int, 256> kHexValue = [] {
    std::array<int, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[static_cast<size_t>(c)] =
            c == ' ' || (c >= '\t' && c <= '\r') ? kSpace : HexDigit(static_cast<char>(c));
    return table;
}();

// Sixteen digits into eight bytes; false, with nothing written, when any of
// the sixteen is no digit.
bool DecodeSixteenDigits([[maybe_unused]] const char *digits, [[maybe_unused]] char *bytes) {
#ifdef __SSE2__
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(digits));
    // Setting bit 0x20 turns A to F into a to f ('A' 0x41 becomes 0x61) and brings no other
    // character into that range. Decimal digits are tested on the untouched bytes.
    const __m128i lower = _mm_or_si128(c, _mm_set1_epi8(0x20));
    // The comparisons are signed: a byte from 0x80 up counts as negative and fails the lower
    // bound, so it is taken for no digit.
    const __m128i decimal = _mm_and_si128(_mm_cmpgt_epi8(c, _mm_set1_epi8('0' - 1)),
                                          _mm_cmplt_epi8(c, _mm_set1_epi8('9' + 1)));
    const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(lower, _mm_set1_epi8('a' - 1)),
                                         _mm_cmplt_epi8(lower, _mm_set1_epi8('f' + 1)));
    if (_mm_movemask_epi8(_mm_or_si128(decimal, letter)) != 0xFFFF)
        return false;
    // Each byte becomes its digit's value: '7' gives 7 by taking off '0', and 'f' gives 102 - 87 =
    // 15.
    const __m128i value =
        _mm_or_si128(_mm_and_si128(decimal, _mm_sub_epi8(c, _mm_set1_epi8('0'))),
                     _mm_andnot_si128(decimal, _mm_sub_epi8(lower, _mm_set1_epi8('a' - 10))));
    // Each pair as one 16-bit lane, the first digit in its low byte.
    const __m128i high = _mm_slli_epi16(_mm_and_si128(value, _mm_set1_epi16(0x00FF)), 4);
    // For the text 4F a lane holds 4 in its low byte and 15 in its high one: 4 shifted up is 0x40,
    // 15 shifted down is 0x0F, and together they make 0x4F. No lane exceeds 255, so the packing
    // below changes no value.
    const __m128i pairs = _mm_or_si128(high, _mm_srli_epi16(value, 8));
    _mm_storel_epi64(reinterpret_cast<__m128i *>(bytes), _mm_packus_epi16(pairs, pairs));
    return true;
#else
    // Without SSE2 the caller always falls through to its table loop, which gives the same bytes.
    return false;
#endif
}

// Deeper nesting than any window needs is a fault, not a reason to recurse.
constexpr int kMaxDepth = 32;

[[noreturn]] void Fail(int line, const std::string &what) {
    throw EReadErrorAt(line, what);
}

class Parser {
  public:
    explicit Parser(std::string_view text) : text_(text) {}

    // A layout is exactly one root object; only white space may follow its end.
    FormObject Document() {
        FormObject root = Object(0);
        SkipBlanks();
        if (pos_ < text_.size())
            Fail(line_, "text after the last end");
        return root;
    }

  private:
    FormObject Object(int depth) {
        // The root is at depth 0, so 33 levels are read and the next one fails.
        if (depth > kMaxDepth)
            Fail(line_, "objects nested too deeply");
        FormObject object;
        object.line = line_;
        ExpectWord("object");
        object.name = Identifier();
        Expect(':');
        object.className = Identifier();
        for (;;) {
            SkipBlanks();
            if (pos_ >= text_.size())
                Fail(line_, "missing end of object " + object.name);
            // A property and a nested object both begin with a word, so the word is read first. If
            // it is "object", the position goes back to it, as Object expects to read that word
            // itself. Properties and children may therefore come in any mix, but neither "end" nor
            // "object" can name a property.
            const size_t mark = pos_;
            const int markLine = line_;
            const std::string word = DottedIdentifier();
            if (word == "end")
                return object;
            if (word == "object") {
                pos_ = mark;
                line_ = markLine;
                object.children.push_back(Object(depth + 1));
                continue;
            }
            FormProperty property;
            property.name = word;
            // The line of the name, while the value keeps the line it starts on; the two differ
            // when the value is on a later line.
            property.line = markLine;
            Expect('=');
            property.value = Value();
            object.properties.push_back(std::move(property));
        }
    }

    FormValue Value() {
        SkipBlanks();
        FormValue value;
        value.line = line_;
        // The first character alone settles the kind. At the end of the text it is zero, which
        // falls to Identifier and fails there as a missing name.
        const char c = Peek();
        if (c == '\'') {
            value.kind = FormValue::Kind::String;
            value.text = Strings();
        } else if (c == '[') {
            value.kind = FormValue::Kind::Set;
            value.items = Set();
        } else if (c == '{') {
            value.kind = FormValue::Kind::Binary;
            value.binary = std::make_shared<const std::string>(Binary());
        } else if (c == '-' || c == '+' || std::isdigit(static_cast<unsigned char>(c))) {
            value.kind = FormValue::Kind::Integer;
            value.integer = Integer();
        } else {
            value.kind = FormValue::Kind::Identifier;
            value.text = Identifier();
        }
        return value;
    }

    std::string Strings() {
        std::string utf8 = QuotedString();
        for (;;) {
            // Blanks include line ends, so the pieces of a long string may stand on lines of their
            // own around the +.
            SkipBlanks();
            if (Peek() != '+')
                break;
            ++pos_;
            SkipBlanks();
            if (Peek() != '\'')
                Fail(line_, "a string must follow +");
            utf8 += QuotedString();
        }
        return cp1250::FromUtf8(
            std::u8string_view(reinterpret_cast<const char8_t *>(utf8.data()), utf8.size()));
    }

    std::string QuotedString() {
        Expect('\'');
        std::string result;
        for (;;) {
            // A string may not run over a line end, so a forgotten quote is reported on its own
            // line.
            if (pos_ >= text_.size() || text_[pos_] == '\n')
                Fail(line_, "unterminated string");
            const char c = text_[pos_++];
            if (c != '\'') {
                result += c;
                continue;
            }
            // A quote ends the string unless another follows at once. In 'it''s' the second quote
            // finds the third after it, one quote is added and both are passed, giving it's.
            if (Peek() != '\'')
                return result;
            result += '\'';
            ++pos_;
        }
    }

    std::vector<std::string> Set() {
        Expect('[');
        std::vector<std::string> items;
        SkipBlanks();
        // The loop below wants a name first, so an empty set is taken here. A comma before the
        // closing bracket still fails, as a name must follow it.
        if (Peek() == ']') {
            ++pos_;
            return items;
        }
        for (;;) {
            items.push_back(Identifier());
            SkipBlanks();
            const char c = Peek();
            ++pos_;
            if (c == ']')
                return items;
            if (c != ',')
                Fail(line_, "expected , or ] in a set");
        }
    }

    // Pictures make most of a layout's text: their digits are read sixteen
    // at a time, or by a table, and the bytes get their room at once.
    std::string Binary() {
        Expect('{');
        const size_t close = text_.find('}', pos_);
        const size_t end = close == std::string_view::npos ? text_.size() : close;
        // Two digits make a byte, so half the characters is the most that can be needed; white
        // space only lowers it. This room also lets the sixteen-digit step write eight bytes at a
        // time without a check of its own.
        std::string bytes((end - pos_) / 2, '\0');
        size_t filled = 0;
        // The first digit of a byte still waiting for its second, or -1 between bytes. The fast
        // loops run only at -1, or they would pair the digits wrongly.
        int high = -1;
        for (; pos_ < end; ++pos_) {
            // Most of it is digits in pairs, with nothing between them.
            if (high < 0) {
                // Sixteen characters that are not all digits leave both positions as they were,
                // and the pair loop takes over from there.
                while (pos_ + 16 <= end && DecodeSixteenDigits(&text_[pos_], &bytes[filled])) {
                    pos_ += 16;
                    filled += 8;
                }
                for (; pos_ + 1 < end; pos_ += 2) {
                    const int first = kHexValue[static_cast<unsigned char>(text_[pos_])];
                    const int second = kHexValue[static_cast<unsigned char>(text_[pos_ + 1])];
                    // One test turns away both cases: kSpace is 16, a bit outside the low four,
                    // and -1 has every bit set. The character is then looked at singly below.
                    if (((first | second) & ~0xF) != 0) // white space or no digit
                        break;
                    bytes[filled++] = static_cast<char>(first * 16 + second);
                }
                // The fast loops may use up the last digit, and reading on would take the brace,
                // or go past the text, as a digit.
                if (pos_ >= end)
                    break;
            }
            const char c = text_[pos_];
            const int digit = kHexValue[static_cast<unsigned char>(c)];
            if (digit == kSpace) {
                // Line ends are counted here, as SkipBlanks does not see this text. The fast loops
                // stop at white space, so they miss none.
                line_ += c == '\n';
                continue;
            }
            if (digit < 0)
                Fail(line_, "invalid character in binary data");
            if (high < 0) {
                high = digit;
            } else {
                // The halves may be apart: 4, a line end, then F still gives 0x4F.
                bytes[filled++] = static_cast<char>(high * 16 + digit);
                high = -1;
            }
        }
        // Cuts off the room that white space left unused; for "4F 0A" the five characters give
        // room for two bytes and both are filled.
        bytes.resize(filled);
        if (close == std::string_view::npos)
            Fail(line_, "unterminated binary data");
        ++pos_;
        if (high >= 0)
            Fail(line_, "odd number of hexadecimal digits");
        return bytes;
    }

    std::int64_t Integer() {
        bool negative = false;
        if (Peek() == '-' || Peek() == '+') {
            negative = text_[pos_] == '-';
            ++pos_;
        }
        if (!std::isdigit(static_cast<unsigned char>(Peek())))
            Fail(line_, "expected a number");
        std::int64_t value = 0;
        while (std::isdigit(static_cast<unsigned char>(Peek()))) {
            value = value * 10 + (text_[pos_++] - '0');
            // Checked after each digit, so the 64-bit value cannot overflow however long the
            // number is. The limit is 2147483648 for either sign, since the sign is applied only
            // at the end; AsInteger turns away the positive one.
            if (value > std::numeric_limits<std::int32_t>::max() + std::int64_t{1})
                Fail(line_, "number out of range");
        }
        // Refuses a number run together with letters, such as 12ab, which would otherwise leave ab
        // to be read as the next property.
        if (std::isalpha(static_cast<unsigned char>(Peek())))
            Fail(line_, "expected a number");
        return negative ? -value : value;
    }

    // The parts are joined into one name, such as Font.Name, and PropertyTable looks it up whole.
    std::string DottedIdentifier() {
        std::string name = Identifier();
        while (Peek() == '.') {
            ++pos_;
            name += '.';
            name += Identifier();
        }
        return name;
    }

    std::string Identifier() {
        SkipBlanks();
        const size_t start = pos_;
        while (pos_ < text_.size() && IsNameChar(text_[pos_], pos_ == start))
            ++pos_;
        // Every name passes here, so a digit, a sign or the end of the text where a name belongs
        // is a fault, and no name is empty.
        if (pos_ == start)
            Fail(line_, "expected a name");
        return std::string(text_.substr(start, pos_ - start));
    }

    void ExpectWord(std::string_view word) {
        if (Identifier() != word)
            Fail(line_, "expected " + std::string(word));
    }

    void Expect(char c) {
        SkipBlanks();
        if (Peek() != c)
            Fail(line_, std::string("expected ") + c);
        ++pos_;
    }

    // Zero at the end of the text matches none of the characters the callers look for, so they
    // stop or fail without a length check of their own.
    char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

    void SkipBlanks() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            // The line count must keep step with the position, as every fault is reported by it.
            // Strings hold no line ends and Binary counts its own.
            if (c == '\n')
                ++line_;
            if (!std::isspace(static_cast<unsigned char>(c)))
                return;
            ++pos_;
        }
    }

    static bool IsNameChar(char c, bool first) {
        // The character tests are undefined for a negative char, so bytes from 0x80 up are made
        // unsigned first.
        const auto u = static_cast<unsigned char>(c);
        return std::isalpha(u) || c == '_' || (!first && std::isdigit(u));
    }

    // Only a view: the text must outlive the parser. What is read out is copied into strings, so
    // the finished layout does not depend on it.
    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 1;
};

[[noreturn]] void WrongKind(int line, const char *expected) {
    Fail(line, std::string("expected ") + expected);
}

} // namespace

int FormValue::AsInteger() const {
    if (kind != Kind::Integer)
        WrongKind(line, "a whole number");
    // The text reads one past the largest int, for the smallest one's sake.
    if (integer > std::numeric_limits<std::int32_t>::max() ||
        integer < std::numeric_limits<std::int32_t>::min())
        Fail(line, "number out of range");
    return static_cast<int>(integer);
}

bool FormValue::AsBoolean() const {
    // The words are matched exactly: true in small letters, or 1, is a fault.
    if (kind == Kind::Identifier && (text == "True" || text == "False"))
        return text == "True";
    WrongKind(line, "True or False");
}

const std::string &FormValue::AsString() const {
    if (kind != Kind::String)
        WrongKind(line, "a string");
    return text;
}

const std::string &FormValue::AsIdentifier() const {
    if (kind != Kind::Identifier)
        WrongKind(line, "a name");
    return text;
}

const std::vector<std::string> &FormValue::AsSet() const {
    if (kind != Kind::Set)
        WrongKind(line, "a set");
    return items;
}

const std::string &FormValue::AsBinary() const {
    return *KeepBinary();
}

// Whoever must keep the bytes after the layout is gone copies this pointer, not the reference, and
// so shares their ownership.
const std::shared_ptr<const std::string> &FormValue::KeepBinary() const {
    if (kind != Kind::Binary)
        WrongKind(line, "binary data");
    return binary;
}

FormObject ParseForm(std::string_view text, std::string_view resourceName) {
    try {
        return Parser(text).Document();
    } catch (const EReadError &error) {
        // The parser knows only lines, so the resource's name is added here, once for every fault
        // inside.
        throw InResource(std::string(resourceName), error);
    }
}

EReadError EReadErrorAt(int line, const std::string &what) {
    EReadError error(AnsiString("Error reading form, line " + std::to_string(line) + ": " + what));
    // The line and the bare fault are kept beside the message, so a caller need not pick them out
    // of its wording.
    error.Line = line;
    error.Fault = what;
    return error;
}

EReadError InResource(const std::string &resourceName, const EReadError &error) {
    EReadError named(AnsiString(resourceName + ": ") + error.Message);
    named.Line = error.Line;
    named.Fault = error.Fault;
    return named;
}
