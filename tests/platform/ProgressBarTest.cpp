// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestApplication.h"
#include "platform/controls/TProgressBar.h"

#include <QImage>
#include <QPalette>
#include <QWidget>
#include <gtest/gtest.h>

#include <limits>

namespace {

// With these two as limits the range is 4294967295 wide, more than an int can hold, so a plain int
// subtraction of Min from Max would overflow.
constexpr int kMin = std::numeric_limits<int>::min();
constexpr int kMax = std::numeric_limits<int>::max();

struct BarCase {
    int min, max, position;
    // How far the blocks of 8 pixels and their gaps of 2 reach into the 100
    // pixel well.
    int reachFrom, reachTo;
};

// The width the blocks cover along the middle of the well.
int Reach(TProgressBar &bar) {
    const QImage drawn = bar.ReadyWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb block = bar.ReadyWidget()->palette().color(QPalette::Highlight).rgb();
    int reach = 0;
    // The well starts 2 pixels in, as 104 less a frame of 2 on each side leaves 100. The last
    // matching column counts, so gaps between blocks do not end the search, and no match gives 0.
    for (int x = 0; x < 100; ++x)
        if (drawn.pixel(2 + x, drawn.height() / 2) == block)
            reach = x + 1;
    return reach;
}

TEST(ProgressBar, BlocksShowThePositionInAnyRange) {
    TestApplication app;
    // Five blocks end at 5 * 10 - 2 = 48, within 40 to 57. The range 5..5 is empty and must draw
    // nothing.
    const BarCase cases[] = {
        {0, 100, 0, 0, 0},        {0, 100, 100, 90, 100},  {0, 100, 50, 40, 57},
        {kMin, kMax, kMin, 0, 0}, {kMin, kMax, 0, 40, 57}, {kMin, kMax, kMax, 90, 100},
        {5, 5, 5, 0, 0},
    };
    for (const BarCase &row : cases) {
        SCOPED_TRACE(testing::Message() << row.min << ".." << row.max << " at " << row.position);
        TProgressBar bar(nullptr);
        bar.SetBounds(0, 0, 104, 16);
        // The limits go first, so the position lies within them when it is set.
        bar.Min = row.min;
        bar.Max = row.max;
        bar.Position = row.position;
        const int reach = Reach(bar);
        EXPECT_GE(reach, row.reachFrom);
        EXPECT_LE(reach, row.reachTo);
    }
}

} // namespace
