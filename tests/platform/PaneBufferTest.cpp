// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/PaneBuffer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Where each line starts, worked out from the whole text.
std::vector<size_t> LineStartsOf(const std::string &text) {
    // An empty text still has one line, starting at 0, and a text that ends in a break has an
    // empty last line: "a\r\n" gives 0 and 3.
    std::vector<size_t> starts{0};
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n')
            starts.push_back(i + 1);
    return starts;
}

// The model may hold CR LF breaks only. A failed ASSERT leaves just this function, so the calling
// test goes on.
void ExpectSame(PaneBuffer &buffer, const std::string &model) {
    ASSERT_EQ(buffer.Size(), model.size());
    const std::vector<size_t> starts = LineStartsOf(model);
    ASSERT_EQ(buffer.LineCount(), starts.size());
    size_t longest = 0;
    for (size_t line = 0; line < starts.size(); ++line) {
        ASSERT_EQ(buffer.LineStart(line), starts[line]) << "line " << line;
        const size_t end = line + 1 < starts.size() ? starts[line + 1] - 2 : model.size();
        ASSERT_EQ(buffer.LineEnd(line), end) << "line " << line;
        if (end - starts[line] > longest)
            longest = end - starts[line];
    }
    // Lengths are compared, not line numbers, since several lines may be equally long.
    EXPECT_EQ(buffer.LineLength(buffer.LongestLine()), longest);
    for (size_t offset = 0; offset < model.size(); offset += 7)
        ASSERT_EQ(buffer.LineOf(offset),
                  static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), offset) -
                                      starts.begin() - 1));
    EXPECT_EQ(buffer.Slice(0, model.size()), model);
    EXPECT_EQ(buffer.All(), model);
}

// Inserts and erases at random places, whole line breaks only, against a
// plain string; the gap moves back and forth and the buffer grows.
TEST(PaneBuffer, EditsAnywhereKeepTextAndLinesRight) {
    // The fixed seed repeats the same edits on every run, so a failure can be reproduced.
    std::mt19937 random(2026);
    PaneBuffer buffer;
    std::string model;
    const std::vector<std::string> pieces = {"a",        "\r\n",           "xyz\r\n",
                                             "\r\n\r\n", "long line here", std::string(5000, 'w')};
    for (int step = 0; step < 400; ++step) {
        // Offsets between a CR and its LF are never used.
        std::vector<size_t> places;
        for (size_t i = 0; i <= model.size(); ++i)
            if (i == 0 || i == model.size() || model[i] != '\n')
                places.push_back(i);
        const size_t at = places[random() % places.size()];
        if (random() % 3 != 0 || model.empty()) {
            const std::string &piece = pieces[random() % pieces.size()];
            buffer.Insert(at, piece);
            model.insert(at, piece);
        } else {
            // An end that falls between a CR and its LF moves past the LF: in "a\r\nb", erasing
            // from 1 to 2 becomes 1 to 3.
            size_t end = std::min(model.size(), at + random() % 40);
            if (end < model.size() && model[end] == '\n')
                ++end;
            buffer.Erase(at, end - at);
            model.erase(at, end - at);
        }
        if (step % 20 == 0)
            ExpectSame(buffer, model);
    }
    ExpectSame(buffer, model);
}

TEST(PaneBuffer, AppendsIndexOnlyWhatIsNew) {
    PaneBuffer buffer;
    std::string model;
    for (const char *piece : {"1. Ala", "\r\n", "2. Ola\r\n", "", "3. Ela\r\n\r\n"}) {
        buffer.Append(piece);
        model += piece;
    }
    ExpectSame(buffer, model);
    // Moves every later line start by one, so the next append has to go on from the shifted index.
    buffer.Insert(3, "x");
    buffer.Append("end");
    model.insert(3, "x");
    model += "end";
    ExpectSame(buffer, model);
}

TEST(PaneBuffer, EmptiedHoldsNothing) {
    PaneBuffer buffer;
    buffer.Append("a\r\nb");
    buffer.Erase(0, 4);
    ExpectSame(buffer, "");
    buffer.Append("c\r\n");
    buffer.Clear();
    ExpectSame(buffer, "");
}

} // namespace
