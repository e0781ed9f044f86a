// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/text/AnsiString.h"
#include "Qt.h"
#include "TestApplication.h"
#include "platform/TForm.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TMemo.h"
#include "platform/qt/ScreenText.h"
#include "platform/text/ByteCount.h"
#include "platform/text/Cp1250.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Checks that text keeps its bytes on its way from UTF-8 literals to Windows-1250, to the screen
// and back, and through the edit and memo controls, and that bytes are counted correctly at any
// length. AllBytesExcept starts at 1 because a NUL ends a control's text, and it counts in an int,
// since an eight-bit counter would never reach 256.
std::string AllBytesExcept(std::string_view left_out) {
    std::string bytes;
    for (int b = 1; b < 256; ++b)
        if (left_out.find(static_cast<char>(b)) == std::string_view::npos)
            bytes += static_cast<char>(b);
    return bytes;
}

TEST(AnsiString, PolishLiteralsBecomeWindows1250Bytes) {
    EXPECT_EQ(AnsiString(u8"ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ").Bytes(),
              "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF \xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF");
}

TEST(AnsiString, ShowsPolishLettersAndTheEuroOnScreen) {
    EXPECT_EQ(ToScreen(AnsiString("Zapisz  list\xEA \x80")), Utf8(u8"Zapisz  listę €"));
    // The literal is split after \xF1 and \xB3 because the c and e that follow are hex digits and
    // would be read into the escape.
    EXPECT_EQ(FromScreen(Utf8(u8"Skończyłem")), AnsiString("Sko\xF1"
                                                           "czy\xB3"
                                                           "em"));
}

TEST(AnsiString, EveryByteSurvivesTheScreenAndBack) {
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    EXPECT_EQ(FromScreen(ToScreen(AnsiString(bytes))).Bytes(), bytes);
}

TEST(AnsiString, CharactersWithoutAByteBecomeQuestionMarks) {
    // The first letter is Cyrillic and has no Windows-1250 byte, while the euro sign has one,
    // 0x80.
    EXPECT_EQ(FromScreen(Utf8(u8"жa€")), AnsiString("?a\x80"));
}

// Text from UTF-8 (the literals, the layouts' strings): each character the
// code page has becomes its byte; anything else, and each byte that is no
// part of a well-formed character, becomes '?'.
TEST(AnsiString, Utf8BecomesBytesAndEachMalformedByteAQuestionMark) {
    const struct {
        const char *utf8;
        const char *bytes;
    } rows[] = {
        {"\xE2\x82\xAC \xE2\x80\x9E \xE2\x80\xA6 \xCB\x99", "\x80 \x84 \x85 \xFF"},
        {"\xF0\x9F\x8E\xB5;", "?;"},       // a character past U+FFFF
        {"\x80\xBF;", "??;"},              // continuations with no lead
        {"\xE2\x82;", "??;"},              // cut short
        {"\xC0\xAF\xE0\x80\xAF", "?????"}, // overlong forms
        {"\xED\xA0\x80", "???"},           // a surrogate
        {"\xF4\x90\x80\x80", "????"},      // past U+10FFFF
        {"\xFF\xC3\xB3", "?\xF3"},         // a byte that leads nothing
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.utf8);
        const std::string_view utf8(row.utf8);
        EXPECT_EQ(cp1250::FromUtf8(std::u8string_view(
                      reinterpret_cast<const char8_t *>(utf8.data()), utf8.size())),
                  row.bytes);
    }
}

// A piece of a longer text converts to that piece alone: what stands after
// it is neither read nor written past the result's end.
TEST(AnsiString, APieceOfATextConvertsToThePieceAlone) {
    const std::u16string decoded = cp1250::Decode(std::string_view("a\x80", 1));
    EXPECT_EQ(std::u16string_view(decoded.c_str()), u"a");
    const std::string encoded = cp1250::Encode(std::u16string_view(u"a\u20AC", 1));
    EXPECT_EQ(std::string_view(encoded.c_str()), "a");
}

TEST(AnsiString, JoinsAndComparesBytes) {
    AnsiString text("1");
    text += AnsiString(". ");
    EXPECT_EQ(text + AnsiString('x') + AnsiString(-5), AnsiString("1. x-5"));
    // The length is given because the text would otherwise end at the NUL.
    EXPECT_EQ(AnsiString("ab\0c", 4).Length(), 4);
    EXPECT_EQ(AnsiString("abc")[3], 'c');
}

// Counted sixteen bytes at a time: texts of every length around the
// sixteen, and a run long enough to fill each place's counter many times.
TEST(ByteCount, CountsEveryByteWhereverItStands) {
    std::string text;
    for (size_t length = 0; length < 80; ++length) {
        text.assign(length, 'a');
        for (size_t i = 0; i < length; i += 3)
            text[i] = '\r';
        if (length > 0)
            text[length - 1] = '\r';
        EXPECT_EQ(CountOf(text, '\r'),
                  static_cast<size_t>(std::count(text.begin(), text.end(), '\r')))
            << length;
        EXPECT_EQ(CountOf(text, '\n'), 0u);
    }
    // 100003 is 16 times 6250 plus 3, so both the long run and its tail are counted.
    EXPECT_EQ(CountOf(std::string(100003, '\xFF'), '\xFF'), 100003u);
    EXPECT_EQ(CountOf(std::string(100003, '\0'), '\xFF'), 0u);
}

class ControlsKeepBytes : public ::testing::Test {
  protected:
    // Declared before the form, so it is built first and destroyed last; Qt widgets need a living
    // application object.
    TestApplication app;
    TForm form{nullptr};
};

TEST_F(ControlsKeepBytes, OneLineFieldGivesBackEveryByteButNul) {
    TEdit edit(&form);
    for (int b = 1; b < 256; ++b) {
        edit.Text = AnsiString(static_cast<char>(b));
        EXPECT_EQ(edit.Text(), AnsiString(static_cast<char>(b))) << "byte " << b;
    }
    edit.Text = AnsiString('\0');
    EXPECT_EQ(edit.Text(), AnsiString(""));
}

TEST_F(ControlsKeepBytes, PaneGivesBackEveryByteOutsideLineBreaks) {
    TMemo memo(&form);
    const std::string bytes = AllBytesExcept("\r\n");
    memo.Lines->Text = AnsiString(bytes + "\r\n" + bytes);
    EXPECT_EQ(memo.Lines->Text().Bytes(), bytes + "\r\n" + bytes);
}

} // namespace
