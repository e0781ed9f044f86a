// SPDX-License-Identifier: GPL-3.0-or-later

// The one rule for text going into a pane: CR LF breaks, nothing from a
// NUL on, whether the text comes whole or in parts.
#include "platform/pane/PaneInput.h"
#include "PaneModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace {

// The rule as a converter writes a text byte by byte, with room for all
// of it.
std::string Written(std::string_view text) {
    std::string room(2 * text.size(), '\0');
    PaneInputWriter out(room.data(), room.size(), room.size());
    for (const char byte : text)
        if (!out.Put(byte))
            break;
    EXPECT_FALSE(out.Full());
    room.resize(out.Written());
    return room;
}

struct InputCase {
    std::string given;
    std::string taken;
    bool ended;
};

class Input : public ::testing::TestWithParam<InputCase> {};

TEST_P(Input, BreaksBecomeCrLfAndANulEndsTheTextWholeOrInParts) {
    const InputCase &c = GetParam();
    std::string copy;
    EXPECT_EQ(PaneInputText(c.given, copy), c.taken);
    EXPECT_EQ(Written(c.given), c.taken) << "written byte by byte";
    // Cut in two at every place, a CR and its LF apart included.
    for (size_t cut = 0; cut <= c.given.size(); ++cut) {
        PaneInput input;
        std::string first, second;
        std::string taken(input.Next(std::string_view(c.given).substr(0, cut), first));
        taken += input.Next(std::string_view(c.given).substr(cut), second);
        EXPECT_EQ(taken, c.taken) << "cut at " << cut;
        EXPECT_EQ(input.Ended(), c.ended) << "cut at " << cut;
        // Measured without being kept, in the same parts.
        PaneInputSize size;
        size.Next(std::string_view(c.given).substr(0, cut));
        size.Next(std::string_view(c.given).substr(cut));
        EXPECT_EQ(size.Bytes(), c.taken.size()) << "cut at " << cut;
        EXPECT_EQ(size.LineBreaks(), PaneModel::Breaks(c.taken)) << "cut at " << cut;
        EXPECT_EQ(size.Ended(), c.ended) << "cut at " << cut;
    }
    EXPECT_EQ(LineFeedsIn(c.taken),
              static_cast<size_t>(std::count(c.taken.begin(), c.taken.end(), '\n')));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Input,
    ::testing::Values(InputCase{"", "", false}, InputCase{"a\r\nb", "a\r\nb", false},
                      InputCase{"a\nb\n", "a\r\nb\r\n", false},
                      InputCase{"a\rb\r", "a\r\nb\r\n", false},
                      InputCase{"a\n\rb", "a\r\n\r\nb", false},
                      InputCase{"\r\r\n\n", "\r\n\r\n\r\n", false},
                      InputCase{std::string("ab\0cd\nef", 8), "ab", true},
                      InputCase{std::string("a\r\0\n", 4), "a\r\n", true},
                      InputCase{"tab\there\x1A\xFF", "tab\there\x1A\xFF", false}));

// A CR that ended one part counts for the next part alone: a part taken as
// it is in between leaves a LF after it a line break of its own.
TEST(Input, ACrCountsOnlyForThePartAfterIt) {
    PaneInput input;
    std::string copies[3];
    std::string taken(input.Next("a\r", copies[0]));
    taken += input.Next("b", copies[1]); // no break: taken as it is
    taken += input.Next("\nc", copies[2]);
    EXPECT_EQ(taken, "a\r\nb\r\nc");
}

// Long texts too, which are looked at sixteen bytes at a time: a text
// that already has only CR LF breaks is taken as it is, without a copy.
TEST(Input, LongTextsFollowThePlainRule) {
    std::mt19937 random(1250);
    const char alphabet[] = {'a', 'b', '\r', '\n', '\r', '\n', 'c', '\0'};
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const size_t length = random() % 300;
        const unsigned kinds = round % 3 == 0 ? 7 : 6; // a NUL now and then
        for (size_t i = 0; i < length; ++i)
            text += alphabet[random() % kinds];
        if (round % 2 == 0)
            text = PaneModel::Normal(text);
        std::string copy;
        const std::string_view taken = PaneInputText(text, copy);
        ASSERT_EQ(taken, PaneModel::Normal(text)) << text;
        ASSERT_EQ(Written(text), PaneModel::Normal(text)) << "written byte by byte: " << text;
        if (!text.empty() && PaneModel::Normal(text) == text) {
            EXPECT_EQ(taken.data(), text.data()) << "copied";
        }
    }
}

// The measure of long texts, which looks at thirty-two bytes at a time and
// adds its counts up every 4,064, in parts of every size from none up:
// a CR LF, or a CR and the next byte, is often split between two parts,
// or between two of the thirty-twos.
TEST(Input, MeasureOfATextInPartsIsWhatTheRuleKeeps) {
    std::mt19937 random(1251);
    const char alphabet[] = {'a', '\r', '\n', '\r', '\n', 'b', '\xFF', '\0'};
    for (int round = 0; round < 400; ++round) {
        std::string text;
        const size_t length = random() % (round % 4 == 0 ? 20000 : 600);
        // Mostly breaks at first, then a NUL now and then, then as long
        // runs of one kind as the counts can take between two sums.
        const unsigned kinds = round % 3 == 0 ? 8 : 7;
        for (size_t i = 0; i < length; ++i)
            text += alphabet[random() % kinds];
        if (round % 5 == 0)
            text = std::string(length, alphabet[1 + round % 4]);
        PaneInputSize size;
        for (size_t at = 0; at < text.size();) {
            const size_t part =
                std::min<size_t>(random() % (round % 2 == 0 ? 30000 : 70), text.size() - at);
            size.Next(std::string_view(text).substr(at, part));
            at += part;
        }
        const std::string taken = PaneModel::Normal(text);
        ASSERT_EQ(size.Bytes(), taken.size()) << round;
        ASSERT_EQ(size.LineBreaks(), PaneModel::Breaks(taken)) << round;
        ASSERT_EQ(size.Ended(), text.find('\0') != std::string::npos) << round;
    }
}

// The pieces a program appends, looked at eight bytes at a time: a break or
// a NUL anywhere in a short piece is found, and bytes next to them in value
// (14, and those whose low seven bits are below 14) are not taken for one.
TEST(Input, CountsTheBreaksOfEveryShortPiece) {
    const std::string others = "ab\x0E\x8A\x8D\x80\xFF\t";
    for (size_t size = 1; size <= 40; ++size) {
        for (size_t at = 0; at < size; ++at) {
            for (const char special : {'\0', '\n', '\r', '\x0E', '\x8D'}) {
                std::string piece;
                for (size_t i = 0; i < size; ++i)
                    piece += others[(i * 7 + size) % others.size()];
                piece[at] = special;
                std::string copy;
                const PaneInputCount counted = PaneInputCounted(piece, copy);
                const std::string taken = PaneModel::Normal(piece);
                ASSERT_EQ(counted.text, taken) << size << " " << at << " " << int(special);
                ASSERT_EQ(counted.lineBreaks,
                          static_cast<size_t>(std::count(taken.begin(), taken.end(), '\n')));
            }
        }
    }
}

} // namespace
