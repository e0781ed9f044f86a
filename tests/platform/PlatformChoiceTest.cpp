// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/PlatformChoice.h"

#include <gtest/gtest.h>

namespace {

// Each row gives the user's choice and the X11 and Wayland displays, with null for a variable that
// is not set. A choice yields an empty answer, which leaves it alone. Otherwise the displays
// present are listed with xcb first, as in "xcb;wayland".
TEST(PlatformChoice, XServerFirstUnlessTheUserChose) {
    const struct {
        const char *what;
        const char *chosen;
        const char *x11;
        const char *wayland;
        const char *platforms;
    } rows[] = {
        {"X11 desktop", nullptr, ":0", nullptr, "xcb"},
        {"Wayland desktop with XWayland", nullptr, ":0", "wayland-0", "xcb;wayland"},
        {"Wayland alone", nullptr, nullptr, "wayland-0", "wayland"},
        {"empty DISPLAY counts as none", "", "", "wayland-0", "wayland"},
        {"the user's Wayland", "wayland", ":0", "wayland-0", ""},
        {"the user's offscreen", "offscreen", ":0", nullptr, ""},
        {"no display at all", nullptr, nullptr, nullptr, ""},
    };
    for (const auto &row : rows) {
        // Names the row in a failure, since the rows share one check.
        SCOPED_TRACE(row.what);
        EXPECT_EQ(PreferredPlatforms(row.chosen, row.x11, row.wayland), row.platforms);
    }
}

} // namespace
