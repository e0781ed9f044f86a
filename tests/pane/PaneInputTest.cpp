// SPDX-License-Identifier: GPL-3.0-or-later

// The one rule for text going into a pane: CR LF breaks, nothing from a
// NUL on, whether the text comes whole or in parts.
#include "platform/pane/PaneInput.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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
    // Cut in two at every place, a CR and its LF apart included.
    for (size_t cut = 0; cut <= c.given.size(); ++cut) {
        PaneInput input;
        std::string first, second;
        std::string taken(input.Next(std::string_view(c.given).substr(0, cut), first));
        taken += input.Next(std::string_view(c.given).substr(cut), second);
        EXPECT_EQ(taken, c.taken) << "cut at " << cut;
        EXPECT_EQ(input.Ended(), c.ended) << "cut at " << cut;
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

} // namespace
